// Whole flows through the main window on the sample project, with the map
// listener stand-in: the tree and the grid found by their object names, the
// tools clicked as a user clicks them, the database and the listener's log
// checked afterwards.

#include "ListenerHarness.h"
#include "QtPrinters.h"
#include "SampleProject.h"
#include "ScriptedPrompter.h"

#include "platform/LocalFiles.h"
#include "platform/ProjectConnection.h"
#include "platform/SqlDialect.h"
#include "parcels/frmSQLSelect.h"
#include "app/MainBar.h"
#include "app/MainStatusBar.h"
#include "base/ProgramState.h"
#include "app/frmStart.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

class MainWindowFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample = SampleProject::Create(SampleBackend::SQLite);
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        sample->OpenAsCurrentProject(state, prompter, home.path());
        window = std::make_unique<frmStart>(state);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(window->Initialize()) << prompter.texts().join("\n").toStdString();
        trvCard = window->findChild<QTreeWidget *>("trvCard");
        dgCards = window->findChild<QTableView *>("dgCards");
        ASSERT_TRUE(trvCard && dgCards);
        // The grid's rows as the view sees them, checked after every change.
        gridTester = std::make_unique<QAbstractItemModelTester>(
            dgCards->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        gridTester.reset();
        if (window)
            window->close();
        window.reset();
    }

    QTreeWidgetItem *node(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(trvCard); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }

    // Expands the folders of the keys in turn, then clicks the last one.
    QTreeWidgetItem *open(const QStringList &keys)
    {
        QTreeWidgetItem *n = nullptr;
        for (const QString &key : keys) {
            n = node(key);
            if (!n)
                return nullptr;
            if (key != keys.last())
                n->setExpanded(true);
        }
        trvCard->scrollToItem(n);
        const QPoint at = trvCard->visualItemRect(n).center();
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, at);
        return n;
    }

    void clickRow(int row)
    {
        dgCards->scrollTo(dgCards->model()->index(row, 0));
        QTest::mouseClick(dgCards->viewport(), Qt::LeftButton, {}, dgCards->visualRect(dgCards->model()->index(row, 0)).center());
    }

    QStringList pinsShown() const
    {
        QStringList pins;
        // The five segment columns make the PIN.
        for (int r = 0; r < dgCards->model()->rowCount(); ++r) {
            QString pin;
            for (int c = 0; c < 5; ++c)
                pin += dgCards->model()->index(r, c).data().toString();
            pins << pin;
        }
        return pins;
    }

    QStringList selectedPins() const
    {
        QStringList all = pinsShown(), pins;
        for (const QModelIndex &index : dgCards->selectionModel()->selectedRows())
            pins << all.at(index.row());
        pins.sort();
        return pins;
    }

    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Answers the next pop-up menu with the item of that name; records what
    // the menu offered.
    void chooseFromMenu(const QString &item)
    {
        window->SetPopupMenu([this, item](QMenu &menu, const QPoint &) -> QAction * {
            offered.clear();
            QAction *chosen = nullptr;
            for (QAction *a : menu.findChildren<QAction *>()) {
                if (a->isVisible() && !a->isSeparator())
                    offered << a->text();
                if (a->objectName() == item)
                    chosen = a;
            }
            if (chosen)
                chosen->trigger();
            return chosen;
        });
    }

    void rightClick(QAbstractItemView *view, const QRect &rect)
    {
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, rect.center());
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, rect.center());
    }

    QAction *tool(const char *name) const { return window->abrMain().Tool(name); }
    QString panel(int n) const { return window->sbrMain().PanelText(n); }

    ListenerHarness harness;
    std::unique_ptr<SampleProject> sample;
    QTemporaryDir home;
    ScriptedPrompter prompter;
    ProgramState state;
    std::unique_ptr<frmStart> window;
    QTreeWidget *trvCard = nullptr;
    QTableView *dgCards = nullptr;
    std::unique_ptr<QAbstractItemModelTester> gridTester;
    QStringList offered;
};

} // namespace

TEST_F(MainWindowFlow, OpeningTheSampleConnectsToTheListener)
{
    ASSERT_TRUE(harness.WaitForLog(1));
    EXPECT_TRUE(harness->Log().first().startsWith("CONNECT|")) << harness->Log().first().toStdString();
    EXPECT_TRUE(tool("btnDisconnect")->isEnabled());
    EXPECT_FALSE(tool("btnConnect")->isEnabled());
    EXPECT_EQ(window->sbrMain().PanelPicture(5), "ArcOn");
}

TEST_F(MainWindowFlow, AFolderClickFillsTheGridAndASelectionSetsTheTools)
{
    ASSERT_EQ(trvCard->topLevelItemCount(), 1);
    EXPECT_EQ(trvCard->topLevelItem(0)->text(0), "Sample County");
    QTreeWidgetItem *block = open({"~root", "A01", "B0104", "C0104001"});
    ASSERT_NE(block, nullptr);
    ASSERT_GT(dgCards->model()->rowCount(), 0);
    for (const QString &pin : pinsShown())
        EXPECT_TRUE(pin.startsWith("0104001")) << pin.toStdString();
    EXPECT_TRUE(panel(1).startsWith(block->text(0) + ", ")) << panel(1).toStdString();
    // The first row comes selected, and the hub has counted it.
    EXPECT_EQ(panel(2), "1");

    clickRow(1);
    EXPECT_EQ(selectedPins(), QStringList{pinsShown().at(1)});
    EXPECT_TRUE(tool("btnDelete")->isEnabled());
    EXPECT_TRUE(tool("btnIncrement")->isEnabled());
    EXPECT_TRUE(tool("btnSelect")->isEnabled()); // linking model 2
}

TEST_F(MainWindowFlow, TheListenersMapSelectionIsSelectedInTheGrid)
{
    const QString a = scalar("SELECT \"ID\" FROM \"PARCELS\" WHERE \"PIN\" = '0104001001000'").toString();
    const QString b = scalar("SELECT \"ID\" FROM \"PARCELS\" WHERE \"PIN\" = '0104001002000'").toString();
    ASSERT_FALSE(a.isEmpty());
    ASSERT_TRUE(harness.WaitForLog(1));
    harness->PushSelection({a, b}, false);
    ASSERT_TRUE(ListenerHarness::WaitFor([&] { return selectedPins().size() == 2; }));
    EXPECT_EQ(selectedPins(), (QStringList{"0104001001000", "0104001002000"}));
    EXPECT_EQ(trvCard->currentItem()->data(0, Qt::UserRole).toString(), "C0104001");
    EXPECT_EQ(panel(2), "2");
}

TEST_F(MainWindowFlow, TheIncrementToolAddsTheNextParcelWithItsTask)
{
    open({"~root", "A01", "B0104", "C0104001"});
    const int rows = dgCards->model()->rowCount();
    const int tasks = scalar("SELECT COUNT(*) FROM \"Tasks\"").toInt();
    tool("btnIncrement")->trigger();
    ASSERT_EQ(dgCards->model()->rowCount(), rows + 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"Tasks\"").toInt(), tasks + 1);
    const QStringList selected = selectedPins();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM \"PARCELS\" WHERE \"PIN\" = '" + selected.first() + "'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT MAX(\"PIN\") FROM \"PARCELS\" WHERE \"PIN\" LIKE '0104001%'").toString(),
              selected.first());
}

TEST_F(MainWindowFlow, TheFindToolShowsTheFoundParcels)
{
    prompter.planDialog([](QDialog *dialog) {
        auto *search = qobject_cast<frmSQLSelect *>(dialog);
        search->txtSQL(0)->setText("0216001%");
        search->cmdOK_Click();
        return int(QDialog::Accepted);
    });
    tool("btnFind")->trigger();
    ASSERT_GT(dgCards->model()->rowCount(), 0) << prompter.texts().join("\n").toStdString();
    for (const QString &pin : pinsShown())
        EXPECT_TRUE(pin.startsWith("0216001")) << pin.toStdString();
    EXPECT_EQ(selectedPins().size(), 1);
    // The refresh reruns the search.
    const int found = dgCards->model()->rowCount();
    tool("btnRefresh")->trigger();
    EXPECT_EQ(dgCards->model()->rowCount(), found);
}

TEST_F(MainWindowFlow, TheFilterBarToolShowsAndHidesTheFilterRow)
{
    open({"~root", "A01", "B0104", "C0104001"});
    tool("btnFilterBar")->trigger();
    EXPECT_TRUE(tool("btnFilterBar")->isChecked());
    tool("btnFilterBar")->trigger();
    EXPECT_FALSE(tool("btnFilterBar")->isChecked());
}

TEST_F(MainWindowFlow, TheTreeMenuMakesAnEmptyFolderOfTheNextLevel)
{
    QTreeWidgetItem *section = open({"~root", "A01", "B0104"});
    ASSERT_NE(section, nullptr);
    prompter.planDialog([](QDialog *dialog) {
        dialog->show();
        auto *input = dialog->findChild<QLineEdit *>("txtFolder");
        QTest::keyClicks(input, "009");
        QTest::keyClick(input, Qt::Key_Return);
        return int(QDialog::Accepted);
    });
    chooseFromMenu("mnuCreateFolder");
    rightClick(trvCard, trvCard->visualItemRect(section));
    EXPECT_TRUE(offered.contains("Create Block Folder")) << offered.join("|").toStdString();
    QTreeWidgetItem *made = node("C0104009");
    ASSERT_NE(made, nullptr) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(made->parent(), section);
    EXPECT_EQ(made->text(0), "Block 009");
}

TEST_F(MainWindowFlow, TheGridMenuChangesTheParcelTypeOfTheSelection)
{
    open({"~root", "A01", "B0104", "C0104001"});
    ASSERT_GT(dgCards->model()->rowCount(), 1);
    const QString pin = pinsShown().at(1);
    const QString type = "SELECT \"PARCELTYPE\" FROM \"PARCELS\" WHERE \"PIN\" = '" + pin + "'";
    ASSERT_EQ(scalar(type).toInt(), 3);
    chooseFromMenu("mnuCondoCommon");
    rightClick(dgCards, dgCards->visualRect(dgCards->model()->index(1, 0)));
    EXPECT_TRUE(offered.contains("Change Parcel Type")) << offered.join("|").toStdString();
    EXPECT_EQ(selectedPins(), QStringList{pin});
    EXPECT_EQ(scalar(type).toInt(), 1) << prompter.texts().join("\n").toStdString();
}

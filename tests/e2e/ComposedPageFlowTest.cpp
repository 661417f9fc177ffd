// The create-task page a clerk composed, through the main window on SQLite
// and PostgreSQL, while a second clerk deletes or changes one of its parents
// on another connection and the parcel grid is then read again (the map's
// "linked", Force, the Refresh tool): the page keeps every row, the cells
// typed into and the task type chosen, shows the register in the cells not
// typed into, and Create Task refuses a parent gone from the register by its
// number, writing nothing. The page is checked, not the parcel grid: the
// grid's own place after a re-read is another matter.

#include "CtGridView.h"
#include "MainWindowFlow.h"

#include "base/grid/CtGridCols.h"
#include "taskstore/ExistingParcelUpdater.h"

#include <QSqlRecord>

#include <functional>

namespace composed_page {

using Backend = SampleProject::Backend;

const QString kClerkB = QStringLiteral("composed-page-clerk-B");
// Lots 5, 6 and 9 of block 0104001: active, no link status; lot 10 follows lot 9.
const QString kLot5 = "0104001005000";
const QString kLot6 = "0104001006000";
const QString kLot9 = "0104001009000";
// Task 25 splits 0111002004000; 0111002001000 stands before it in its block.
const QString kSplitParent = "0111002004000";
const QString kBeforeSplitParent = "0111002001000";

class ComposedPageFlow : public MainWindowFixture<::testing::TestWithParam<Backend>> {
protected:
    void TearDown() override
    {
        closeWindow();
        QSqlDatabase::removeDatabase(kClerkB);
    }

    // A fresh sample, the window on it and clerk B's connection.
    void start()
    {
        closeWindow();
        QSqlDatabase::removeDatabase(kClerkB);
        m_state = std::make_unique<ProgramState>();
        createSample(GetParam());
        if (IsSkipped() || HasFatalFailure())
            return;
        {
            QSqlDatabase b = QSqlDatabase::cloneDatabase(sample->ConnectionName(), kClerkB);
            ASSERT_TRUE(b.open()) << b.lastError().text().toStdString();
        }
        openWindow(*m_state);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        harness->ClearLog();
        prompter.clear();
    }

    void clerkB(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kClerkB));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    }
    QString id(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }
    QString parcelValue(const QString &pin, const QString &column) const
    {
        return scalar("SELECT \"" + column + "\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
                      "'")
            .toString();
    }
    QString everything() const { return prompter.texts().join("\n---\n"); }

    // Opens the parcels' block and clicks their rows (the others with Ctrl).
    void selectInFolder(const QStringList &pins)
    {
        const QString pin = pins.first();
        const QStringList keys{"~root", "A" + pin.left(2), "B" + pin.left(4), "C" + pin.left(7)};
        for (const QString &key : keys.mid(0, 3))
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *block = node(keys.last());
        ASSERT_NE(block, nullptr);
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        int found = 0;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pins.contains(pinAt(r)))
                clickRow(r, found++ == 0 ? Qt::NoModifier : Qt::ControlModifier);
        ASSERT_EQ(found, pins.size());
    }
    void clickPage(const QString &key)
    {
        TabControl *tabs = window->Pages().tabPlugIns();
        const int index = tabs->IndexOfKey(key);
        ASSERT_GE(index, 0) << key.toStdString();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->TabKey(tabs->CurrTab()), key);
    }

    // The grid read again by the map's "linked" for lot 5, by Force of the
    // selected parcels from the grid's menu (lot 5's row clicked), or by the
    // Refresh tool; the window settled after it.
    void readAgainBy(const QString &action)
    {
        if (action == "linked") {
            harness->SendRaw(("linked," + id(kLot5) + "\r\n").toLatin1());
        } else if (action == "Force") {
            prompter.planYesNo(true);
            chooseFromMenu("mnuForceParcel");
            int row = -1;
            for (int r = 0; r < dgCards->model()->rowCount(); ++r)
                if (pinAt(r) == kLot5)
                    row = r;
            ASSERT_GE(row, 0);
            rightClick(dgCards, dgCards->visualRect(dgCards->model()->index(row, 0)));
        } else {
            QAction *refresh = window->abrMain().Tool("btnRefresh");
            ASSERT_TRUE(refresh->isEnabled());
            refresh->trigger();
        }
        if (action != "Refresh") {
            ASSERT_TRUE(ListenerHarness::WaitFor([&] { return parcelValue(kLot5, "STATUS") == "L"; }))
                << everything().toStdString();
        }
        ASSERT_TRUE(WindowSettled(*window));
    }

    std::unique_ptr<ProgramState> m_state;
};

// Lots 5, 6 and 9 on the page built from the selection; the clerk types a
// legal description into lot 6 and/or chooses "Retire Parcels" (or neither);
// B deletes lot 9, or gives it a legal description of B's own; the grid is
// read again. The page keeps its three rows, the typed cell and the chosen
// type; lot 5 shows the map's link, lot 9 B's value. Create Task refuses the
// deleted lot 9 by its number in one box and writes nothing, to the register
// or to the map.
TEST_P(ComposedPageFlow, TheComposedPageStaysThroughAReReadAndCreateTaskRefusesADeletedParent)
{
    const QString typedText = "BK 6 TYPED", setByB = "SET BY B";
    enum class Edit { None, Typed, Type, Both };
    for (const QString action : {"linked", "Force", "Refresh"})
        for (bool deleted : {true, false})
            for (Edit edit : {Edit::None, Edit::Typed, Edit::Type, Edit::Both}) {
                SCOPED_TRACE(QString("%1, lot 9 %2, edit %3")
                                 .arg(action, deleted ? "deleted" : "changed")
                                 .arg(int(edit))
                                 .toStdString());
                start();
                if (IsSkipped())
                    return;
                ASSERT_FALSE(HasFatalFailure());
                selectInFolder({kLot5, kLot6, kLot9});
                ASSERT_FALSE(HasFatalFailure());
                clickPage("TaskEditorTab");
                ASSERT_FALSE(HasFatalFailure());
                const CtGridView page{control<QTableView>("grdCtParcels")};
                const CtGridCols &cols = m_state->ctGridCols;
                const auto cell = [&](int row, long column) {
                    return page.grid->model()->index(row, int(column)).data(Qt::EditRole).toString();
                };
                const auto rowOf = [&](const QString &pin) {
                    for (int r = 0; r < page.grid->model()->rowCount(); ++r)
                        if (cell(r, cols.Pin) == pin)
                            return r;
                    return -1;
                };
                const auto pins = [&] {
                    QStringList shown;
                    for (int r = 0; r < page.grid->model()->rowCount(); ++r)
                        shown << cell(r, cols.Pin);
                    return shown;
                };
                ASSERT_EQ(pins(), QStringList({kLot5, kLot6, kLot9}));
                ASSERT_EQ(page.roles(), QStringList({"P", "P", "P"}));
                auto *types = control<QComboBox>("cboCtTaskTypes");
                if (edit == Edit::Type || edit == Edit::Both) {
                    types->setCurrentIndex(types->findText("Retire Parcels"));
                    ASSERT_TRUE(WindowSettled(*window));
                    ASSERT_EQ(types->currentText(), "Retire Parcels");
                }
                if (edit == Edit::Typed || edit == Edit::Both) {
                    ASSERT_TRUE(page.grid->model()->setData(
                        page.grid->model()->index(rowOf(kLot6), int(cols.Legal)), typedText));
                }
                const QString typeShown = types->currentText();
                const QString transactions = page.cells("TRANSACTION").join(",");
                clerkB(deleted ? "DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\" = '" + kLot9 + "'"
                               : "UPDATE " + quotedTable("PARCELS") + " SET \"LEGAL\" = '" + setByB +
                                     "' WHERE \"PIN\" = '" + kLot9 + "'");
                ASSERT_FALSE(HasFatalFailure());
                prompter.clear();
                readAgainBy(action);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
                    << everything().toStdString();

                // Every row stays, in its place, the deleted parent's too.
                EXPECT_EQ(pins(), QStringList({kLot5, kLot6, kLot9}));
                EXPECT_EQ(page.roles(), QStringList({"P", "P", "P"}));
                EXPECT_EQ(types->currentText(), typeShown);
                EXPECT_EQ(page.cells("TRANSACTION").join(","), transactions);
                if (edit == Edit::Typed || edit == Edit::Both) {
                    EXPECT_EQ(cell(rowOf(kLot6), cols.Legal), typedText);
                } else {
                    EXPECT_EQ(cell(rowOf(kLot6), cols.Legal), parcelValue(kLot6, "LEGAL"));
                }
                if (action != "Refresh") {
                    EXPECT_EQ(cell(rowOf(kLot5), cols.Status), "L");
                }
                if (!deleted) {
                    EXPECT_EQ(cell(rowOf(kLot9), cols.Legal), setByB);
                    continue;
                }

                const QStringList tables{"PARCELS", "Tasks", "Transactions", "Attachments"};
                const QStringList before = rowsOf(tables);
                harness->ClearLog();
                prompter.clear();
                click("cmdCtCreateTask");
                ASSERT_TRUE(WindowSettled(*window));
                EXPECT_EQ(prompter.texts(), QStringList({ExistingParcelUpdater::GoneMessage(kLot9)}))
                    << everything().toStdString();
                EXPECT_EQ(ChangedRows(before, rowsOf(tables)), QStringList());
                // Nothing went to the map but the link's own talk (its
                // getting in step, and Refresh's late version question).
                QStringList heard = harness.Heard();
                heard.removeIf([](const QString &line) {
                    return line.startsWith("LOCATE|") || line.startsWith("CONNECT|") || line == "GETVERSION";
                });
                EXPECT_EQ(heard, QStringList());
                // The page still holds the task as composed.
                EXPECT_EQ(pins(), QStringList({kLot5, kLot6, kLot9}));
                EXPECT_EQ(types->currentText(), typeShown);
            }
}

// The page in both of its kinds, a task composed from the selection (lots 5,
// 6 and 9, "Retire Parcels" chosen, lot 6's legal description typed) and
// the stored split of lot 3 opened in Edit Task (a child's legal description
// typed), while B deletes a parcel (lot 9, a parent; lot 1, which stands
// before lot 3 in the block) and the grid is read again with the page shown
// or with the clerk on the maintenance page meanwhile: the page, shown
// again, holds its mode, rows, type and typed cell.
TEST_P(ComposedPageFlow, BothKindsOfPageStayThroughAReReadShownOrHidden)
{
    const QString lot1 = "0104001001000", lot3 = "0104001003000";
    const QString typedText = "TYPED BY A";
    for (bool stored : {false, true})
        for (bool hidden : {false, true})
            for (const QString action : {"linked", "Refresh"}) {
                SCOPED_TRACE(
                    QString("%1, %2, %3")
                        .arg(stored ? "stored task" : "composed task", hidden ? "hidden" : "shown", action)
                        .toStdString());
                start();
                if (IsSkipped())
                    return;
                ASSERT_FALSE(HasFatalFailure());
                selectInFolder(stored ? QStringList{lot3} : QStringList{kLot5, kLot6, kLot9});
                ASSERT_FALSE(HasFatalFailure());
                clickPage("TaskEditorTab");
                ASSERT_FALSE(HasFatalFailure());
                const CtGridView page{control<QTableView>("grdCtParcels")};
                const CtGridCols &cols = m_state->ctGridCols;
                auto *modes = control<QComboBox>("cboCtTaskMode");
                auto *types = control<QComboBox>("cboCtTaskTypes");
                int typedRow = 1;
                if (stored) {
                    modes->setCurrentIndex(2);
                    ASSERT_TRUE(WindowSettled(*window));
                    ASSERT_EQ(page.roles(), QStringList({"P", "ROLE", "C", "C"}));
                    typedRow = 2;
                } else {
                    types->setCurrentIndex(types->findText("Retire Parcels"));
                    ASSERT_TRUE(WindowSettled(*window));
                    ASSERT_EQ(types->currentText(), "Retire Parcels");
                }
                ASSERT_TRUE(page.grid->model()->setData(page.grid->model()->index(typedRow, int(cols.Legal)),
                                                        typedText));
                const auto cells = [&] {
                    QStringList lines;
                    for (int r = 0; r < page.grid->model()->rowCount(); ++r)
                        lines
                            << page.cell(r, "ROLE") + "|" +
                                   page.grid->model()->index(r, int(cols.Pin)).data(Qt::EditRole).toString() +
                                   "|" + page.cell(r, "TRANSACTION") + "|" +
                                   page.grid->model()
                                       ->index(r, int(cols.Legal))
                                       .data(Qt::EditRole)
                                       .toString();
                    return lines;
                };
                const QStringList composed = cells();
                const QString mode = modes->currentText(), type = types->currentText();
                if (hidden)
                    clickPage("GenealogyTab");
                ASSERT_FALSE(HasFatalFailure());
                clerkB("DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\" = '" +
                       (stored ? lot1 : kLot9) + "'");
                ASSERT_FALSE(HasFatalFailure());
                prompter.clear();
                readAgainBy(action);
                ASSERT_FALSE(HasFatalFailure());
                if (hidden)
                    clickPage("TaskEditorTab");
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
                    << everything().toStdString();
                EXPECT_EQ(modes->currentText(), mode);
                EXPECT_EQ(types->currentText(), type);
                QStringList now = cells();
                if (!stored && action == "linked") {
                    // Lot 5's row shows the map's link; nothing else changed.
                    ASSERT_EQ(page.grid->model()->index(0, int(cols.Status)).data(Qt::EditRole).toString(),
                              "L");
                }
                EXPECT_EQ(now, composed);
                EXPECT_EQ(page.grid->model()->index(typedRow, int(cols.Legal)).data(Qt::EditRole).toString(),
                          typedText);
            }
}

INSTANTIATE_TEST_SUITE_P(Backends, ComposedPageFlow, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == Backend::SQLite ? std::string("SQLite")
                                                                  : std::string("PostgreSQL");
                         });

} // namespace composed_page

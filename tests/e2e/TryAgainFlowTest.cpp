// Another program holds the whole register, so that not even a read goes
// through (SQLite: a transaction begun exclusive; PostgreSQL: every table
// locked against readers), while the clerk clicks in the main window, the
// lock wait shortened through its setting. The click is refused; after the
// refusal the folder tree, the parcel grid and the status bar still agree
// on the open folder and no command's text stands; once the hold has ended
// the same click does what it was for.

#include "HoldEvenReads.h"
#include "LockWaitSetting.h"
#include "MainWindowFlow.h"
#include "OtherProgramHold.h"
#include "SamplePins.h"

#include "base/sql/ProjectSql.h"
#include "reports/frmReportViewer.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <tuple>

namespace {

enum class Click {
    Folder,
    FolderOfFolders,
    KeyToFolder,
    Parcel,
    MaintenanceEdits,
    MaintenanceGrid,
    Genealogy,
    CreateTask,
    TaskViewer,
    Report,
    Retire
};

const QString kTyped = "typed by the clerk";
// A parcel of Block 001 without a link status: Retire asks no map.
const QString kUnlinkedLot = "0104001005000";

const char *const kClickNames[] = {"Folder",           "FolderOfFolders", "KeyToFolder", "Parcel",
                                   "MaintenanceEdits", "MaintenanceGrid", "Genealogy",   "CreateTask",
                                   "TaskViewer",       "Report",          "Retire"};

class TryAgainFlow
    : public MainWindowFixture<::testing::TestWithParam<std::tuple<SampleProject::Backend, Click>>> {
protected:
    void SetUp() override
    {
        // The program's own journal for a SQLite register, the rollback
        // journal, where a read waits beside another program's transaction.
        createSample(std::get<0>(GetParam()));
        if (IsSkipped() || HasFatalFailure())
            return;
        openWindow();
        if (HasFatalFailure())
            return;
        if (oneWriter()) {
            ASSERT_EQ(journalMode(), "delete");
        }
        const QString reports = state.localFiles->ReportsFile();
        QDir().mkpath(QFileInfo(reports).path());
        QFile::remove(reports);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MARROWBY_SAMPLE_DIR "/MRAReports.xml"), reports));
        selectInBlock({Lot1});
        ASSERT_FALSE(HasFatalFailure());
        prompter.clear();
    }
    void TearDown() override
    {
        closeWindow();
        setting.reset();
    }
    bool oneWriter() const { return std::get<0>(GetParam()) == SampleProject::Backend::SQLite; }
    Click clicked() const { return std::get<1>(GetParam()); }

    // The texts of the boxes shown, dialogs left out.
    QStringList boxes() const
    {
        QStringList texts;
        for (const ScriptedPrompter::Shown &shown : prompter.shown())
            if (shown.kind != ScriptedPrompter::Kind::Dialog)
                texts << shown.text;
        return texts;
    }
    QString journalMode() const { return scalar("PRAGMA journal_mode").toString().toLower(); }

    std::unique_ptr<OtherProgramHold> holdEvenReads() const
    {
        return HoldEvenReads(*sample, state.adoConnection);
    }

    // --- the clicks

    void clickFolder(const QString &key)
    {
        QTreeWidgetItem *n = node(key);
        ASSERT_NE(n, nullptr) << key.toStdString();
        trvCard->scrollToItem(n);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(n).center());
    }
    void clickTab(TabControl *tabs, int index)
    {
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    }
    int rowOf(const QString &pin) const
    {
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin)
                return r;
        return -1;
    }
    // What the click needs before the hold: the folders above a folder of
    // folders read, a parcel without a link status for Retire, the task
    // viewer's choice of the folder's tasks.
    void prepare()
    {
        if (clicked() == Click::FolderOfFolders)
            node("A02")->setExpanded(true);
        if (clicked() == Click::Retire)
            clickRow(rowOf(kUnlinkedLot));
        if (clicked() == Click::MaintenanceEdits)
            typeLegal();
        // Block 001 has completed tasks only.
        if (clicked() == Click::TaskViewer)
            control<QComboBox>("cboTaskFilter")->setCurrentIndex(1);
    }
    // The clerk's edit of the legal description on the maintenance controls view.
    void typeLegal()
    {
        ASSERT_EQ(tabs()->TabKey(tabs()->CurrTab()), "MaintenanceControlsTab");
        QLineEdit *legal = maintenanceBox("LEGAL");
        ASSERT_NE(legal, nullptr);
        legal->setFocus();
        legal->selectAll();
        QTest::keyClicks(legal, kTyped);
    }
    // The first time, what brings the page or report up; the second time the
    // clerk's same click again.
    void act(bool again)
    {
        switch (clicked()) {
        case Click::Folder:
            clickFolder("C0104002");
            break;
        case Click::FolderOfFolders:
            clickFolder("B0216");
            break;
        case Click::KeyToFolder:
            // The arrow key from Block 001 down to Block 002.
            trvCard->setFocus();
            QTest::keyClick(trvCard, Qt::Key_Down);
            break;
        case Click::Parcel:
            // Once refused, the same click on the row (now selected) reads
            // the page in front again.
            clickRow(rowOf(Lot2));
            break;
        case Click::MaintenanceEdits:
            // The page in front read again, the edit on it.
            clickTab(tabs(), tabs()->CurrTab());
            break;
        case Click::MaintenanceGrid:
            if (again) {
                clickTab(tabs(), tabs()->IndexOfKey("MaintenanceGridTab"));
            } else {
                // The controls view's tab, right-clicked: Show Maintenance Grid View.
                window->SetLastMouseButton(2);
                answerNextMenu("mnuToggleView");
                window->tabPlugIns_MouseUp(
                    tabs()->tabBar()->mapTo(tabs(), tabs()->tabBar()->tabRect(tabs()->CurrTab()).center()));
            }
            break;
        case Click::Genealogy:
            clickTab(tabs(), tabs()->IndexOfKey("GenealogyTab"));
            break;
        case Click::CreateTask:
            clickTab(tabs(), tabs()->IndexOfKey("TaskEditorTab"));
            break;
        case Click::TaskViewer:
            clickTab(control<TabControl>("tabToC"), 1);
            break;
        case Click::Report:
            reportRows = -1;
            // The builder builds; the viewer counts its rows. A dialog that
            // never came leaves its answer for the next.
            for (int i = 0; i < 2; ++i)
                prompter.planDialog([this](QDialog *dialog) {
                    if (auto *viewer = qobject_cast<frmReportViewer *>(dialog)) {
                        reportRows = 0;
                        for (const auto &page : viewer->Engine().Pages())
                            reportRows += int(page.rows.size());
                        return int(QDialog::Accepted);
                    }
                    // A parcel with a genealogy.
                    auto *pin = dialog->findChild<QLineEdit *>("txtParcelNumber");
                    if (pin) {
                        pin->selectAll();
                        QTest::keyClicks(pin, Lot3);
                    }
                    if (auto *build = dialog->findChild<QPushButton *>("cmdBuildReport"))
                        QTest::mouseClick(build, Qt::LeftButton);
                    return int(QDialog::Rejected);
                });
            window->abrMain().Tool("btnGenealogy")->trigger();
            break;
        case Click::Retire:
            window->abrMain().Tool("btnRetire")->trigger();
            break;
        }
    }

    // --- what the window shows

    QString chosenFolder() const
    {
        return trvCard->currentItem() ? trvCard->currentItem()->data(0, Qt::UserRole).toString() : QString();
    }
    QString captionOf(const QString &key) const
    {
        QTreeWidgetItem *n = node(key);
        return n ? n->text(0) : QString();
    }
    // The folder the tree shows chosen is the one the grid lists and the
    // status bar names; no command's text stands.
    void expectAgreement(const QString &folder, const QString &prefix)
    {
        EXPECT_EQ(chosenFolder(), folder);
        EXPECT_TRUE(panel(1).startsWith(captionOf(folder) + ",")) << panel(1).toStdString();
        EXPECT_EQ(window->sbrMain().PanelPicture(1).left(6), "opened")
            << window->sbrMain().PanelPicture(1).toStdString();
        EXPECT_GT(dgCards->model()->rowCount(), 0);
        const QStringList pins = pinsShown();
        EXPECT_EQ(pins.filter(QRegularExpression("^" + prefix)), pins);
        EXPECT_EQ(panel(3), "");
    }
    QString maintenanceValue(const QString &field) const
    {
        if (tabs()->TabKey(tabs()->CurrTab()) == "MaintenanceGridTab") {
            auto *grid = window->findChild<QTableView *>("grdMaintenance");
            const auto *model = static_cast<const MaintenanceGridModel *>(grid->model());
            for (int r = 0; r < model->Columns().size(); ++r)
                if (model->Columns()[r].dataField == field)
                    return grid->model()->index(r, 0).data().toString();
            return QString();
        }
        const QLineEdit *box = maintenanceBox(field);
        return box ? box->text() : QString();
    }
    QString legalOf(const QString &pin) const
    {
        return scalar("SELECT \"LEGAL\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'")
            .toString();
    }
    // What the click brought up once the register is free.
    void expectDone()
    {
        switch (clicked()) {
        case Click::Folder:
        case Click::KeyToFolder:
            expectAgreement("C0104002", "0104002");
            break;
        case Click::FolderOfFolders:
            EXPECT_EQ(chosenFolder(), "B0216");
            EXPECT_TRUE(node("B0216")->isExpanded());
            EXPECT_GT(node("B0216")->childCount(), 0);
            ASSERT_NE(node("C0216003"), nullptr) << "its folders are read";
            EXPECT_TRUE(panel(1).startsWith(captionOf("B0216"))) << panel(1).toStdString();
            break;
        case Click::Parcel:
            EXPECT_EQ(selectedPins(), QStringList{Lot2});
            EXPECT_EQ(maintenanceValue("LEGAL"), legalOf(Lot2));
            break;
        case Click::MaintenanceEdits:
            EXPECT_EQ(maintenanceValue("LEGAL"), kTyped) << "the edit stays";
            break;
        case Click::MaintenanceGrid:
            EXPECT_EQ(tabs()->TabKey(tabs()->CurrTab()), "MaintenanceGridTab");
            EXPECT_EQ(maintenanceValue("LEGAL"), legalOf(Lot1));
            break;
        case Click::Genealogy: {
            auto *tree = control<QTreeWidget>("trvGenealogy");
            ASSERT_GT(tree->topLevelItemCount(), 0);
            EXPECT_TRUE(tree->topLevelItem(0)->text(0).remove(QRegularExpression("[^0-9]")).contains(Lot1))
                << tree->topLevelItem(0)->text(0).toStdString();
            EXPECT_EQ(control<QLineEdit>("txtGnLegal")->text(), legalOf(Lot1)) << "the parcel's card is read";
            break;
        }
        case Click::CreateTask:
            EXPECT_EQ(control<QTableView>("grdCtParcels")->model()->rowCount(), 1);
            break;
        case Click::TaskViewer:
            EXPECT_GT(control<QTableView>("grdTasks")->model()->rowCount(), 0);
            break;
        case Click::Report:
            EXPECT_GT(reportRows, 0) << "the report was shown with its rows";
            break;
        case Click::Retire:
            EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" +
                             kUnlinkedLot + "'")
                          .toString(),
                      "N");
            break;
        }
    }

    std::unique_ptr<LockWaitSetting> setting = std::make_unique<LockWaitSetting>(1);
    int reportRows = -1;
};

} // namespace

TEST_P(TryAgainFlow, AClickRefusedByABusyRegisterLeavesTheWindowAgreeingAndWorksOnceItIsFree)
{
    prepare();
    ASSERT_FALSE(HasFatalFailure());
    prompter.clear();
    const QStringList before = pinsShown();
    {
        const std::unique_ptr<OtherProgramHold> hold = holdEvenReads();
        ASSERT_TRUE(hold->Held()) << hold->error.toStdString();
        act(false);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(hold->Held()) << "the click gave up while the hold stood";
    }
    // At least one box, each of them the busy register's.
    const QStringList told = boxes().filter("register was busy");
    EXPECT_GE(told.size(), 1) << boxes().join("\n---\n").toStdString();
    EXPECT_EQ(told.size(), boxes().size()) << boxes().join("\n---\n").toStdString();
    // The grid and the status bar kept Block 001, and so did the tree.
    if (clicked() != Click::Parcel) {
        expectAgreement("C0104001", "0104001");
        EXPECT_EQ(pinsShown(), before);
    } else {
        EXPECT_EQ(chosenFolder(), "C0104001");
        EXPECT_EQ(panel(3), "");
    }
    if (clicked() == Click::Report) {
        EXPECT_EQ(reportRows, -1) << "no report stands without its rows";
    }
    if (clicked() == Click::MaintenanceEdits) {
        EXPECT_EQ(maintenanceValue("LEGAL"), kTyped) << "a parcel that could not be read is not gone";
    }

    prompter.clear();
    act(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(boxes().filter("register was busy"), QStringList{});
    expectDone();
    EXPECT_EQ(panel(3), "");
}

INSTANTIATE_TEST_SUITE_P(
    BackendsAndClicks, TryAgainFlow,
    ::testing::Combine(::testing::Values(SampleProject::Backend::SQLite, SampleProject::Backend::PostgreSQL),
                       ::testing::Values(Click::Folder, Click::FolderOfFolders, Click::KeyToFolder,
                                         Click::Parcel, Click::MaintenanceEdits, Click::MaintenanceGrid,
                                         Click::Genealogy, Click::CreateTask, Click::TaskViewer,
                                         Click::Report, Click::Retire)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == SampleProject::Backend::SQLite ? "SQLite"
                                                                                     : "PostgreSQL") +
               "_" + kClickNames[int(std::get<1>(info.param))];
    });

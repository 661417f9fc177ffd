// The main window's composition root: the services it makes reach their
// peers, and the stand-ins answer what is already built.
#include "BareProgramState.h"

#include "app/MainPages.h"
#include "app/frmStart.h"
#include "taskedit/page/TaskEditorPage.h"
#include "base/state/ProgramState.h"
#include "outside/clsLinkedView.h"
#include "platform/ui/TabControl.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// A linked view for one tab that counts its refreshes and record counts. Caption and parent field
// are built from the tab number, so a view on tab 7 answers FIELD7 and a test can tell which view
// replied.
class CountingView : public clsLinkedView {
public:
    explicit CountingView(int tab) : m_tab(tab) {}
    int TabIndex() const override { return m_tab; }
    QString Caption() const override { return QString("View %1").arg(m_tab); }
    QString ParentField() const override { return QString("FIELD%1").arg(m_tab); }
    // Only the value "held" has a record, so a test can get either answer from the same view.
    bool HasRelatedRecord(const QString &value) override { return value == "held"; }
    void RefreshDatasource() override { ++refreshed; }
    bool IsReadable() const override { return true; }
    void GetRecordCount(long &count, QString &) override
    {
        count = 0;
        ++counted;
    }
    int refreshed = 0;
    int counted = 0;

private:
    int m_tab;
};

// The program state comes from a base class, so it is built before the window and outlives it.
struct CompositionFixture : ::testing::Test, BareProgramState {
    std::unique_ptr<frmStart> window;

    // No services are passed in, so the window makes its own set and the tests run against the
    // real wiring.
    void SetUp() override { window = std::make_unique<frmStart>(state); }
};

} // namespace

TEST_F(CompositionFixture, TheParcelSelectionRefreshesTheLinkedViewsOfTheOtherPages)
{
    const int shown = window->Pages().tabPlugIns()->CurrTab();
    auto onShown = std::make_shared<CountingView>(shown);
    // The second view sits on an index that is not the shown one; it is worked out from the shown
    // index, so the test does not depend on which page starts in front.
    auto other = std::make_shared<CountingView>(shown + 5);
    state.tabObjects << onShown << other;

    window->Services().parcels->UpdateGridSelection();

    // The other pages are counted; the shown one is reloaded by its activation.
    EXPECT_EQ(onShown->counted, 0);
    EXPECT_EQ(other->counted, 1);
    // The lookup goes by tab index, and the answer carries the tab number, which proves that the
    // second view was asked and not the shown one.
    EXPECT_EQ(window->Services().outsideData->LinkedViewParentField(shown + 5),
              "FIELD" + QString::number(shown + 5));
    EXPECT_TRUE(window->Services().outsideData->LinkedViewHasRecord(shown + 5, "held"));
    // No view sits at this index, so the answer is false even for the value that the view next to
    // it accepts.
    EXPECT_FALSE(window->Services().outsideData->LinkedViewHasRecord(shown + 6, "held"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(CompositionFixture, TheTaskViewerClosesTasksLeftWithoutOpenTransactions)
{
    ASSERT_TRUE(OpenMemoryDatabase("composition-test"));
    {
        // The query lives in its own block so that it is gone before the service works on the same
        // connection.
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        ASSERT_TRUE(q.exec("CREATE TABLE Tasks (ID INTEGER PRIMARY KEY, Status TEXT, TimeOpen TEXT)"));
        ASSERT_TRUE(
            q.exec("CREATE TABLE Transactions (ID INTEGER PRIMARY KEY, TaskID INTEGER, MasterID INTEGER, "
                   "Role TEXT, TimeClose TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO Tasks VALUES (1, 'O', '2026-01-01'), (2, 'O', '2026-01-02')"));
        // Task 2 keeps a transaction whose TimeClose is NULL, while task 1 has no transaction at
        // all.
        ASSERT_TRUE(q.exec("INSERT INTO Transactions VALUES (1, 2, 7, 'L', NULL)"));
    }

    EXPECT_TRUE(window->Services().taskCommit->CheckForCompletedTasks());
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        ASSERT_TRUE(q.exec("SELECT Status FROM Tasks ORDER BY ID"));
        QStringList statuses;
        while (q.next())
            statuses << q.value(0).toString();
        // Ordered by ID, task 1 has become C and task 2, still held by its open transaction, stays
        // O.
        EXPECT_EQ(statuses, QStringList({"C", "O"}));
    }
}

TEST_F(CompositionFixture, AServiceMadeBeforeItsPeerReachesIt)
{
    // The create-task page is made first; the map link its drawn children
    // ask is made later.
    MainWindowServices &s = window->Services();
    auto *page = dynamic_cast<TaskEditorPage *>(s.taskEditing.get());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(s.mapLink, nullptr);
    // Addresses are compared, so the page must reach the very object the window holds, not another
    // of the same kind.
    EXPECT_EQ(page->Editor().Peers().mapLink.get(), s.mapLink.get());
}

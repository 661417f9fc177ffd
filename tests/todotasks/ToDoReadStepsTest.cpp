// The to-do grid's reading in steps, apart from the grid: a long table read a
// window at a time, a filter over it, and a view that wants rows while a
// case says so.

#include "HangGuard.h"

#include "base/grid/GridFilterProxy.h"
#include "base/grid/GridRowFilter.h"
#include "platform/db/AdoType.h"
#include "todotasks/ToDoGridModel.h"
#include "todotasks/ToDoReadSteps.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int TableRows = 10000;

class ToDoReadStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every row's type is "NEAR" but each thousandth's, which is "FAR".
        model.SetFetch([this](int first, int count) {
            windows << count;
            return rows(first, count);
        });
        model.SetRows({"MR_TASKTYPE"}, {"Type"}, rows(0, ToDoGridModel::PageRows), QString(), true);
        proxy.setSourceModel(&model);
    }

    static QVector<QVariant> rows(int first, int count)
    {
        QVector<QVariant> values;
        for (int r = first; r < qMin(first + count, TableRows); ++r)
            values << QVariant(r % 1000 == 999 ? "FAR" : "NEAR");
        return values;
    }

    // The clerk's filter on the type, applied as the grid applies it.
    void filter(const QString &text)
    {
        GridRowFilter filter;
        filter.AddColumn(0, "MR_TASKTYPE", AdoType::VarWChar, text);
        proxy.SetRowFilter(filter);
        steps.FilterApplied();
    }

    void stepsEnd()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !steps.Due(); }, HangGuardMs));
    }

    ToDoGridModel model;
    GridFilterProxy proxy;
    bool viewWantsRows = false;
    ToDoReadSteps steps{model, proxy, [this] { return viewWantsRows; }};
    // The rows each read through the fetch asked for.
    QList<int> windows;
};

TEST_F(ToDoReadStepsTest, WithoutAFilterTheViewsAskingReadsAtOnce)
{
    model.fetchMore({});
    EXPECT_EQ(windows, QList<int>{ToDoGridModel::PageRows});
    EXPECT_EQ(model.rowCount(), 2 * ToDoGridModel::PageRows);
    // The rows it brought start a step, which reads nothing without a filter.
    stepsEnd();
    EXPECT_EQ(windows.size(), 1);
    // A filter applied and cleared again leaves the view reading as before.
    filter("far");
    filter("");
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 3 * ToDoGridModel::PageRows);
}

TEST_F(ToDoReadStepsTest, UnderAFilterTheStepsReadOnWhileTheViewWantsRowsEachWindowTwiceTheLast)
{
    viewWantsRows = true;
    filter("far");
    // The first window at once, the others a step each.
    EXPECT_EQ(windows, QList<int>{256});
    EXPECT_TRUE(steps.Due());
    stepsEnd();
    EXPECT_EQ(windows, (QList<int>{256, 512, 1024, 2048, 4096, 4096}));
    EXPECT_EQ(model.rowCount(), TableRows);
    EXPECT_EQ(proxy.rowCount(), 10);
    // A new filter text starts again from the smallest window.
    model.SetRows({"MR_TASKTYPE"}, {"Type"}, rows(0, ToDoGridModel::PageRows), QString(), true);
    windows.clear();
    filter("fa");
    stepsEnd();
    EXPECT_EQ(windows.value(0), ToDoGridModel::PageRows);
}

TEST_F(ToDoReadStepsTest, UnderAFilterTheViewsAskingIsTheNextStepsWindow)
{
    filter("far");
    EXPECT_TRUE(windows.isEmpty()) << "the view wants no rows yet";
    model.fetchMore({});
    model.fetchMore({});
    EXPECT_TRUE(windows.isEmpty()) << "the view's asking reads nothing itself";
    EXPECT_TRUE(steps.Due());
    stepsEnd();
    EXPECT_EQ(windows, QList<int>{ToDoGridModel::PageRows});
}

TEST_F(ToDoReadStepsTest, AFilterClearedAfterTheViewAskedAnswersTheAskingAtOnce)
{
    filter("far");
    model.fetchMore({});
    ASSERT_TRUE(windows.isEmpty());
    // The view at its end asks no more: its asking is answered as the
    // filter goes, not left to a step that no longer reads.
    filter("");
    EXPECT_EQ(windows, QList<int>{ToDoGridModel::PageRows});
    EXPECT_FALSE(steps.Due());
    EXPECT_EQ(proxy.rowCount(), 2 * ToDoGridModel::PageRows);
}

} // namespace

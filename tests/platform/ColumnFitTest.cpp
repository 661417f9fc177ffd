// Grid columns widened to the headings and the values in view.

#include "HangGuard.h"
#include "platform/grid/ColumnFit.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown grid of `rows` short values, a hundred rows tall at most in view.
struct FittedGrid {
    QStandardItemModel model;
    QTableView view;

    explicit FittedGrid(int rows)
    {
        model.setColumnCount(1);
        model.setHorizontalHeaderLabels({QStringLiteral("A")});
        for (int r = 0; r < rows; ++r)
            model.appendRow(new QStandardItem(QStringLiteral("x")));
        view.resize(300, 200);
        view.horizontalHeader()->resizeSection(0, 20);
        view.setModel(&model);
        ColumnFit::Attach(view);
        view.show();
    }
    int fitted()
    {
        view.findChild<ColumnFit *>()->Fit();
        return view.horizontalHeader()->sectionSize(0);
    }
    int wide(const QString &text) const { return view.fontMetrics().horizontalAdvance(text); }
};

} // namespace

TEST(ColumnFit, MeasuresOnlyTheRowsInView)
{
    const QString longValue = QStringLiteral("abcdefghijklmnop");
    FittedGrid grid(3000);
    // Far below the view: Qt would measure a thousand rows unless told otherwise.
    grid.model.setItem(500, 0, new QStandardItem(longValue));
    EXPECT_LT(grid.fitted(), grid.wide(longValue)) << "a row out of view widened the column";

    grid.model.setItem(1, 0, new QStandardItem(longValue));
    EXPECT_GE(grid.fitted(), grid.wide(longValue)) << "a row in view did not widen it";
}

TEST(ColumnFit, NeverNarrowsAColumn)
{
    FittedGrid grid(5);
    grid.view.horizontalHeader()->resizeSection(0, 250);
    EXPECT_EQ(grid.fitted(), 250);
}

// A column hidden while the grid was filled opens at the width it had when
// it was hidden: shown again, it is widened to its values.
TEST(ColumnFit, AColumnShownAgainIsWidenedToItsValues)
{
    const QString date = QStringLiteral("2011-05-20 00:00:00");
    FittedGrid grid(3);
    grid.model.setColumnCount(2);
    grid.model.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("Date")});
    grid.view.horizontalHeader()->resizeSection(1, 20);
    grid.view.setColumnHidden(1, true);
    for (int r = 0; r < 3; ++r)
        grid.model.setItem(r, 1, new QStandardItem(date));
    // The grid painted and fitted as filled, the column hidden.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid.view, HangGuardMs));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(grid.view.horizontalHeader()->sectionSize(1), 0);
    grid.view.setColumnHidden(1, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.view.columnWidth(1) >= grid.wide(date); }, HangGuardMs))
        << grid.view.columnWidth(1) << " for " << grid.wide(date);
}

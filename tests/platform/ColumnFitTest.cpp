// Grid columns widened to the headings and the values in view.

#include "platform/grid/ColumnFit.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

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

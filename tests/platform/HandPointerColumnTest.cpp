// The hand pointer over one column's cells, and a grid with one that goes
// away while the pointer is over it (the sanitizer run watches the viewport's
// last events reach no half-destroyed grid).

#include "HangGuard.h"
#include "platform/grid/HandPointerColumn.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PointedGrid {
    QStandardItemModel model{2, 2};
    QTableView *view = new QTableView;

    PointedGrid()
    {
        view->setModel(&model);
        new HandPointerColumn(view, 1);
        view->resize(300, 200);
        view->show();
    }
    ~PointedGrid() { delete view; }
    void moveOver(int column) const
    {
        QTest::mouseMove(view->viewport(), view->visualRect(model.index(0, column)).center());
    }
    bool hand() const
    {
        return view->viewport()->testAttribute(Qt::WA_SetCursor) &&
               view->viewport()->cursor().shape() == Qt::PointingHandCursor;
    }
};

} // namespace

TEST(HandPointerColumn, ShowsTheHandOverItsColumnOnlyAndLetsItsGridGo)
{
    PointedGrid grid;
    grid.moveOver(1);
    EXPECT_TRUE(QTest::qWaitFor([&grid] { return grid.hand(); }, HangGuardMs));
    grid.moveOver(0);
    EXPECT_TRUE(QTest::qWaitFor([&grid] { return !grid.hand(); }, HangGuardMs));
    grid.moveOver(1);
    EXPECT_TRUE(QTest::qWaitFor([&grid] { return grid.hand(); }, HangGuardMs));
    delete grid.view;
    grid.view = nullptr;
}

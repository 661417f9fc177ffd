// The row heading of a record grid sizes itself as Qt's own heading does,
// whatever the numbers, the filter or the headings' own texts and fonts.

#include "platform/grid/RowNumberHeader.h"

#include <QFont>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Qt's heading and the row heading over the same model, side by side.
struct Headings {
    QTableView qt, ours;

    explicit Headings(QAbstractItemModel *model)
    {
        ours.setVerticalHeader(new RowNumberHeader(&ours));
        for (QTableView *view : {&qt, &ours}) {
            view->setModel(model);
            view->resize(300, 200);
            view->show();
        }
    }
    void expectSameSize(const char *what)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(ours.verticalHeader()->sizeHint(), qt.verticalHeader()->sizeHint());
        EXPECT_GT(ours.verticalHeader()->sizeHint().width(), 0);
    }
};

QStandardItemModel *rows(int count, QObject *parent)
{
    auto *model = new QStandardItemModel(count, 1, parent);
    return model;
}

} // namespace

TEST(RowNumberHeader, MeasuresLikeQtsHeading)
{
    QObject owner;
    QStandardItemModel *model = rows(10000, &owner);
    Headings headings(model);
    headings.expectSameSize("ten thousand rows");

    // Filtered: the headings are the rows' own numbers, gaps and all.
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(model);
    proxy.setFilterRegularExpression(QStringLiteral("^$"));
    proxy.setFilterKeyColumn(0);
    Headings filtered(&proxy);
    filtered.expectSameSize("filtered");

    // Fewer rows, then more digits than before.
    model->setRowCount(9);
    headings.expectSameSize("nine rows");
    model->setRowCount(120000);
    headings.expectSameSize("a hundred and twenty thousand rows");

    // A larger font measures anew.
    QFont big = headings.qt.font();
    big.setPointSize(big.pointSize() * 2);
    headings.qt.verticalHeader()->setFont(big);
    headings.ours.verticalHeader()->setFont(big);
    headings.expectSameSize("a larger font");
}

TEST(RowNumberHeader, HeadingsOfTheirOwnAreMeasuredAsQtDoes)
{
    QObject owner;
    QStandardItemModel *model = rows(300, &owner);
    // Texts that are not numbers, and a heading in a font of its own.
    model->setVerticalHeaderItem(0, new QStandardItem(QStringLiteral("AVAVAVAV")));
    model->setVerticalHeaderItem(299, new QStandardItem(QStringLiteral("12 a")));
    auto *wide = new QStandardItem(QStringLiteral("7"));
    QFont font;
    font.setPointSize(40);
    wide->setFont(font);
    model->setVerticalHeaderItem(5, wide);
    Headings headings(model);
    headings.expectSameSize("own headings");
}

#include "base/grid/GridFilterProxy.h"
#include "base/grid/VerticalLayoutRelay.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// Five rows of three columns, the first column out of order.
QStandardItemModel *rows(QObject *parent)
{
    auto *model = new QStandardItemModel(0, 3, parent);
    for (const char *name : {"E", "B", "D", "A", "C"})
        model->appendRow({new QStandardItem(name), new QStandardItem(QStringLiteral("x")),
                          new QStandardItem(QStringLiteral("y"))});
    return model;
}

QStringList namesOf(const QModelIndexList &indexes)
{
    QStringList names;
    for (const QModelIndex &index : indexes)
        names << index.siblingAtColumn(0).data().toString();
    names.sort();
    return names;
}

} // namespace

// The source's rows sorted anew reach the proxy's views as one change of the
// rows alone; the selection, its uncommitted Shift range and the current row
// stay on their rows.
TEST(VerticalLayoutRelay, RowsMovedReachTheViewsAsOneVerticalChangeAndTheSelectionFollows)
{
    QObject owner;
    QStandardItemModel *model = rows(&owner);
    auto *proxy = new GridFilterProxy(&owner);
    VerticalLayoutRelay::Bind(*proxy, *model);
    QItemSelectionModel selection(proxy);
    const auto row = [&](const char *name) {
        return proxy->match(proxy->index(0, 0), Qt::DisplayRole, QString::fromLatin1(name)).value(0);
    };
    selection.select(row("B"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(row("A"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The last range stays open (as a click leaves it for the next Shift-click).
    selection.select(row("D"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(row("C").siblingAtColumn(1), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(namesOf(selection.selectedRows()), QStringList({"A", "B", "D"}));
    QSignalSpy before(proxy, &QAbstractItemModel::layoutAboutToBeChanged);
    QSignalSpy after(proxy, &QAbstractItemModel::layoutChanged);

    model->sort(0);

    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(before[0][1].value<QAbstractItemModel::LayoutChangeHint>(),
              QAbstractItemModel::VerticalSortHint);
    EXPECT_EQ(after[0][1].value<QAbstractItemModel::LayoutChangeHint>(),
              QAbstractItemModel::VerticalSortHint);
    EXPECT_FALSE(proxy->signalsBlocked());
    EXPECT_EQ(proxy->index(0, 0).data().toString(), QStringLiteral("A"));
    EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"A", "B", "D"}));
    EXPECT_EQ(selection.currentIndex(), row("C").siblingAtColumn(1));
    // The Shift range is still open: the next one replaces it.
    selection.select(row("E"), QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows);
    EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"A", "B", "E"}));
}

// Any other layout change of the source reaches the views as the proxy
// tells it (without a hint), once; so does a change while the proxy's
// signals are blocked, which stay blocked.
TEST(VerticalLayoutRelay, OtherLayoutChangesReachTheViewsAsTheProxyTellsThem)
{
    const struct {
        const char *name;
        QAbstractItemModel::LayoutChangeHint hint;
        bool blocked;
        int told;
        QAbstractItemModel::LayoutChangeHint heard;
    } cases[] = {
        {"no hint", QAbstractItemModel::NoLayoutChangeHint, false, 1, QAbstractItemModel::NoLayoutChangeHint},
        {"columns", QAbstractItemModel::HorizontalSortHint, false, 1, QAbstractItemModel::NoLayoutChangeHint},
        {"rows, proxy blocked", QAbstractItemModel::VerticalSortHint, true, 0,
         QAbstractItemModel::NoLayoutChangeHint},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QObject owner;
        QStandardItemModel *model = rows(&owner);
        auto *proxy = new GridFilterProxy(&owner);
        VerticalLayoutRelay::Bind(*proxy, *model);
        QSignalSpy before(proxy, &QAbstractItemModel::layoutAboutToBeChanged);
        QSignalSpy after(proxy, &QAbstractItemModel::layoutChanged);
        proxy->blockSignals(c.blocked);
        emit model->layoutAboutToBeChanged({}, c.hint);
        emit model->layoutChanged({}, c.hint);
        EXPECT_EQ(proxy->signalsBlocked(), c.blocked);
        proxy->blockSignals(false);
        ASSERT_EQ(before.size(), c.told);
        ASSERT_EQ(after.size(), c.told);
        if (c.told > 0) {
            EXPECT_EQ(before[0][1].value<QAbstractItemModel::LayoutChangeHint>(), c.heard);
            EXPECT_EQ(after[0][1].value<QAbstractItemModel::LayoutChangeHint>(), c.heard);
        }
    }
}

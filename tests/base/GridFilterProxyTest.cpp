#include "base/grid/GridFilterProxy.h"
#include "base/grid/RowMoveTeller.h"
#include "platform/db/AdoType.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Rows of a name and a mark; Replace puts other rows in their place as a
// layout change, keeping each persistent index on its name, and answers
// where a row goes while it tells of the change, when it is to tell.
class NamedRows : public QAbstractTableModel, public RowMoveTeller {
public:
    NamedRows(QList<QStringList> rows, bool tells) : m_rows(std::move(rows)), m_tells(tells) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        return m_rows[index.row()][index.column()];
    }
    int RowAfterLayoutChange(int row) const override
    {
        if (!m_changing || !m_tells)
            return CannotTell;
        return rowOf(m_next, m_rows[row][0]);
    }

    void Replace(QList<QStringList> next)
    {
        m_next = std::move(next);
        m_changing = true;
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        m_changing = false;
        const QModelIndexList before = persistentIndexList();
        persistentDuringChange = static_cast<int>(before.size());
        QModelIndexList after;
        for (const QModelIndex &index : before) {
            const int row = rowOf(m_next, m_rows[index.row()][0]);
            after << (row >= 0 ? createIndex(row, index.column()) : QModelIndex());
        }
        m_rows = m_next;
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    int persistentDuringChange = -1;

private:
    static int rowOf(const QList<QStringList> &rows, const QString &name)
    {
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r][0] == name)
                return r;
        return -1;
    }

    QList<QStringList> m_rows;
    QList<QStringList> m_next;
    bool m_tells;
    bool m_changing = false;
};

QList<QStringList> named(const QStringList &names)
{
    QList<QStringList> rows;
    for (const QString &name : names)
        rows << QStringList{name, name == QLatin1String("F") ? QStringLiteral("y") : QStringLiteral("x")};
    return rows;
}

// The filter of the tests: the mark holds an x (every name but F).
GridRowFilter marked()
{
    GridRowFilter filter;
    filter.AddColumn(1, QStringLiteral("MARK"), AdoType::VarChar, QStringLiteral("x"));
    return filter;
}

QStringList shown(const QAbstractItemModel &model)
{
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.index(r, 0).data().toString();
    return names;
}

QStringList namesOf(const QModelIndexList &indexes)
{
    QStringList names;
    for (const QModelIndex &index : indexes)
        names << index.siblingAtColumn(0).data().toString();
    names.sort();
    return names;
}

QModelIndex rowNamed(const QAbstractItemModel &model, const QString &name)
{
    return model.match(model.index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0);
}

} // namespace

// Rows that come, go and move in the source reach the proxy's views as one
// change of the rows alone: the selection, its open Shift range and the
// current row stay on their rows, a gone row leaves the selection, with a
// filter on or not, and whether the source tells where its rows go or the
// proxy holds an index of the source's for each.
TEST(GridFilterProxy, RowsMovedInTheSourceKeepTheViewsPlaceOnTheirRows)
{
    for (const bool tells : {true, false}) {
        for (const bool filtered : {false, true}) {
            SCOPED_TRACE(QStringLiteral("tells %1, filtered %2").arg(tells).arg(filtered).toStdString());
            NamedRows source(named({"A", "B", "C", "D", "E", "F"}), tells);
            GridFilterProxy proxy;
            proxy.setSourceModel(&source);
            if (filtered)
                proxy.SetRowFilter(marked());
            QItemSelectionModel selection(&proxy);
            const auto row = [&](const char *name) { return rowNamed(proxy, QString::fromLatin1(name)); };
            selection.select(row("B"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            selection.select(row("D"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // The last range stays open (as a click leaves it for the next Shift-click).
            selection.select(row("E"), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            selection.setCurrentIndex(row("C").siblingAtColumn(1), QItemSelectionModel::NoUpdate);
            QSignalSpy before(&proxy, &QAbstractItemModel::layoutAboutToBeChanged);
            QSignalSpy after(&proxy, &QAbstractItemModel::layoutChanged);
            QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);

            source.Replace(named({"F", "B", "X", "A", "C", "E"}));

            ASSERT_EQ(before.size(), 1);
            ASSERT_EQ(after.size(), 1);
            EXPECT_EQ(reset.size(), 0);
            EXPECT_EQ(before[0][1].value<QAbstractItemModel::LayoutChangeHint>(),
                      QAbstractItemModel::VerticalSortHint);
            EXPECT_EQ(after[0][1].value<QAbstractItemModel::LayoutChangeHint>(),
                      QAbstractItemModel::VerticalSortHint);
            EXPECT_EQ(shown(proxy), filtered ? QStringList({"B", "X", "A", "C", "E"})
                                             : QStringList({"F", "B", "X", "A", "C", "E"}));
            // Asked, the proxy held no index of the source's through the change.
            EXPECT_EQ(source.persistentDuringChange == 0, tells);
            EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"B", "E"}));
            EXPECT_EQ(selection.currentIndex(), row("C").siblingAtColumn(1));
            // The Shift range is still open: the next one replaces it.
            selection.select(QItemSelection(row("A"), row("C")),
                             QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows);
            EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"A", "B", "C"}));
        }
    }
}

// A layout change passes its hint to the views once; one while the proxy's
// signals are blocked reaches no view, and the proxy's rows still follow it.
TEST(GridFilterProxy, LayoutChangesPassTheirHintAndBlockedOnesStillMoveTheRows)
{
    const struct {
        const char *name;
        QAbstractItemModel::LayoutChangeHint hint;
        bool blocked;
    } cases[] = {
        {"no hint", QAbstractItemModel::NoLayoutChangeHint, false},
        {"columns", QAbstractItemModel::HorizontalSortHint, false},
        {"rows", QAbstractItemModel::VerticalSortHint, false},
        {"rows, proxy blocked", QAbstractItemModel::VerticalSortHint, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel source(0, 2);
        for (const char *name : {"E", "B", "D", "A", "C"})
            source.appendRow({new QStandardItem(name), new QStandardItem(QStringLiteral("x"))});
        GridFilterProxy proxy;
        proxy.setSourceModel(&source);
        QSignalSpy before(&proxy, &QAbstractItemModel::layoutAboutToBeChanged);
        QSignalSpy after(&proxy, &QAbstractItemModel::layoutChanged);
        proxy.blockSignals(c.blocked);
        emit source.layoutAboutToBeChanged({}, c.hint);
        source.blockSignals(true);
        source.removeRow(0);
        source.blockSignals(false);
        emit source.layoutChanged({}, c.hint);
        EXPECT_EQ(proxy.signalsBlocked(), c.blocked);
        EXPECT_EQ(shown(proxy), QStringList({"B", "D", "A", "C"}));
        const int told = c.blocked ? 0 : 1;
        ASSERT_EQ(before.size(), told);
        ASSERT_EQ(after.size(), told);
        if (told > 0) {
            EXPECT_EQ(before[0][1].value<QAbstractItemModel::LayoutChangeHint>(), c.hint);
            EXPECT_EQ(after[0][1].value<QAbstractItemModel::LayoutChangeHint>(), c.hint);
        }
    }
}

// A new filter takes rows out and lets them in, in the source's order, as
// one change of the rows' layout (none where the rows shown stay the same);
// rows the source inserts, removes or changes join or leave by the filter; a
// selected row that stays shown stays selected.
TEST(GridFilterProxy, TheFilterTakesRowsOutAndLetsThemInAsTheSourceChanges)
{
    QStandardItemModel source(0, 2);
    for (const char *name : {"A", "B", "F", "C", "F2", "D"})
        source.appendRow({new QStandardItem(name),
                          new QStandardItem(QByteArray(name).startsWith('F') ? QStringLiteral("y")
                                                                             : QStringLiteral("x"))});
    GridFilterProxy proxy;
    proxy.setSourceModel(&source);
    QItemSelectionModel selection(&proxy);
    selection.select(rowNamed(proxy, QStringLiteral("C")),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&proxy, &QAbstractItemModel::layoutChanged);

    proxy.SetRowFilter(marked());
    EXPECT_EQ(shown(proxy), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(removed.size(), 0);
    EXPECT_EQ(layout.size(), 1);
    proxy.SetRowFilter(marked());
    EXPECT_EQ(layout.size(), 1);
    EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"C"}));
    EXPECT_FALSE(proxy.mapFromSource(source.index(2, 0)).isValid());
    EXPECT_EQ(proxy.mapToSource(proxy.index(2, 1)), source.index(3, 1));
    EXPECT_EQ(proxy.mapFromSource(source.index(5, 1)), proxy.index(3, 1));

    // A row changed to leave the filter, another to join it.
    source.item(1, 1)->setText(QStringLiteral("y"));
    source.item(2, 1)->setText(QStringLiteral("x"));
    EXPECT_EQ(shown(proxy), QStringList({"A", "F", "C", "D"}));
    // Rows the source inserts (one shown, one not) and removes.
    source.insertRow(1, {new QStandardItem(QStringLiteral("G")), new QStandardItem(QStringLiteral("x"))});
    source.insertRow(1, {new QStandardItem(QStringLiteral("H")), new QStandardItem(QStringLiteral("y"))});
    EXPECT_EQ(shown(proxy), QStringList({"A", "G", "F", "C", "D"}));
    source.removeRows(0, 3);
    EXPECT_EQ(shown(proxy), QStringList({"F", "C", "D"}));
    source.removeRows(3, 1);
    EXPECT_EQ(shown(proxy), QStringList({"F", "C", "D"}));
    EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"C"}));

    const qsizetype insertedBySource = inserted.size();
    proxy.SetRowFilter(GridRowFilter());
    EXPECT_EQ(shown(proxy), QStringList({"B", "F", "C", "D"}));
    EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"C"}));
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(inserted.size(), insertedBySource);
    EXPECT_EQ(layout.size(), 2);
}

// Through a new filter the selection keeps its open range (the one a next
// Shift-click replaces) apart from its committed rows, and the current row
// stays on its row; a row taken out leaves both.
TEST(GridFilterProxy, ANewFilterKeepsTheSelectionsOpenRangeAndTheCurrentRow)
{
    QStandardItemModel source(0, 2);
    for (const char *name : {"A", "B", "F", "C", "D", "E"})
        source.appendRow({new QStandardItem(name),
                          new QStandardItem(name[0] == 'F' ? QStringLiteral("y") : QStringLiteral("x"))});
    GridFilterProxy proxy;
    proxy.setSourceModel(&source);
    QItemSelectionModel selection(&proxy);
    const auto rows = QItemSelectionModel::Rows;
    // A clicked, B Ctrl-clicked, then a Shift range from B to D: the range
    // stays open.
    selection.select(rowNamed(proxy, "A"), QItemSelectionModel::ClearAndSelect | rows);
    selection.select(rowNamed(proxy, "B"), QItemSelectionModel::Select | rows);
    selection.select(QItemSelection(rowNamed(proxy, "B"), rowNamed(proxy, "D")),
                     QItemSelectionModel::SelectCurrent | rows);
    selection.setCurrentIndex(rowNamed(proxy, "D"), QItemSelectionModel::NoUpdate);

    proxy.SetRowFilter(marked());
    EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(selection.currentIndex(), rowNamed(proxy, "D"));
    // The next Shift-click to C shrinks the open range; A stays.
    selection.select(QItemSelection(rowNamed(proxy, "B"), rowNamed(proxy, "C")),
                     QItemSelectionModel::SelectCurrent | rows);
    EXPECT_EQ(namesOf(selection.selectedRows()), QStringList({"A", "B", "C"}));

    GridRowFilter onlyE;
    onlyE.AddColumn(0, QStringLiteral("NAME"), AdoType::VarChar, QStringLiteral("E"));
    proxy.SetRowFilter(onlyE);
    EXPECT_TRUE(selection.selectedRows().isEmpty());
    EXPECT_FALSE(selection.currentIndex().isValid());
}

// With every row taken out, the headings are still the source's; selections
// map as runs of rows both ways.
TEST(GridFilterProxy, HeadingsAndSelectionsMapWhateverTheFilterShows)
{
    QStandardItemModel source(0, 2);
    source.setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("MARK")});
    for (const char *name : {"A", "F", "B", "C"})
        source.appendRow({new QStandardItem(name),
                          new QStandardItem(name[0] == 'F' ? QStringLiteral("y") : QStringLiteral("x"))});
    GridFilterProxy proxy;
    proxy.setSourceModel(&source);
    proxy.SetRowFilter(marked());

    const QItemSelection toSource =
        proxy.mapSelectionToSource(QItemSelection(proxy.index(0, 0), proxy.index(2, 1)));
    ASSERT_EQ(toSource.size(), 2);
    EXPECT_EQ(toSource[0], QItemSelectionRange(source.index(0, 0), source.index(0, 1)));
    EXPECT_EQ(toSource[1], QItemSelectionRange(source.index(2, 0), source.index(3, 1)));
    const QItemSelection fromSource =
        proxy.mapSelectionFromSource(QItemSelection(source.index(0, 0), source.index(2, 0)));
    ASSERT_EQ(fromSource.size(), 1);
    EXPECT_EQ(fromSource[0], QItemSelectionRange(proxy.index(0, 0), proxy.index(1, 0)));

    GridRowFilter none;
    none.AddColumn(1, QStringLiteral("MARK"), AdoType::VarChar, QStringLiteral("z"));
    proxy.SetRowFilter(none);
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.headerData(1, Qt::Horizontal).toString(), QStringLiteral("MARK"));
}

// A filter that only narrows tells so: every row shown now was shown at the
// mark; a filter that shows a row it hid, and any change of the table's rows,
// does not, whatever the filter.
TEST(GridFilterProxy, TellsWhetherSinceAMarkOnlyAFilterNarrowedTheRows)
{
    QStandardItemModel source(0, 2);
    for (const char *name : {"A1", "A2", "B1", "B2", "C1"})
        source.appendRow({new QStandardItem(name), new QStandardItem(QStringLiteral("x"))});
    GridFilterProxy proxy;
    proxy.setSourceModel(&source);
    const auto byName = [](const QString &text) {
        GridRowFilter filter;
        if (!text.isEmpty())
            filter.AddColumn(0, QStringLiteral("NAME"), AdoType::VarChar, text);
        return filter;
    };
    struct Step {
        const char *what;
        std::function<void()> change;
        bool narrowed;
    };
    const QList<Step> steps{
        {"a filter on every row shown", [&] { proxy.SetRowFilter(byName("A")); }, true},
        {"a narrower one", [&] { proxy.SetRowFilter(byName("A1")); }, true},
        {"the same again", [&] { proxy.SetRowFilter(byName("A1")); }, true},
        {"a wider one", [&] { proxy.SetRowFilter(byName("A")); }, false},
        {"one beside it", [&] { proxy.SetRowFilter(byName("B")); }, false},
        {"none", [&] { proxy.SetRowFilter(byName("")); }, false},
        {"none again", [&] { proxy.SetRowFilter(byName("")); }, true},
        {"a row's value", [&] { source.item(0, 0)->setText(QStringLiteral("A0")); }, false},
        {"a row inserted",
         [&] {
             source.appendRow({new QStandardItem("D1"), new QStandardItem("x")});
         },
         false},
        {"a row removed", [&] { source.removeRows(0, 1); }, false},
        {"the rows sorted", [&] { source.sort(0, Qt::DescendingOrder); }, false},
        {"the rows read anew", [&] { source.setRowCount(2); }, false},
    };
    for (const Step &step : steps) {
        const quint64 mark = proxy.ShownRowsMark();
        step.change();
        EXPECT_EQ(proxy.OnlyNarrowedSince(mark), step.narrowed) << step.what;
        EXPECT_TRUE(proxy.OnlyNarrowedSince(proxy.ShownRowsMark())) << step.what;
    }
}

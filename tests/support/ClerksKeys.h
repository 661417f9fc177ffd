#pragma once

// The clerk's clicks and keys on a grid, its rows named by a label (a
// row's text in one column), and a table of cases that run them before and
// after a re-read of the grid while another clerk adds or deletes rows: what
// stays selected and current, and what the next click or key then selects.

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace clerks_keys {

struct ClerkStep {
    enum Kind { Click, Key } kind;
    QString row; // Click
    Qt::KeyboardModifiers modifiers = {};
    Qt::Key key = Qt::Key_unknown; // Key
};

inline ClerkStep ClickOn(const QString &row, Qt::KeyboardModifiers modifiers = {})
{
    return {ClerkStep::Click, row, modifiers};
}
inline ClerkStep Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return {ClerkStep::Key, QString(), modifiers, key};
}

// What another clerk does between the clerk's steps: nothing, add a row, or
// delete the row of that label.
struct RowChange {
    enum Kind { Nothing, Adds, Deletes } kind = Nothing;
    QString row = {};
};

struct RereadCase {
    const char *name;
    QList<ClerkStep> before;
    RowChange other;
    QList<ClerkStep> after;
    // The rows selected at the end, in the order shown; "a..b" stands for
    // every row shown from a to b.
    QStringList selected;
    QString current;
};

class ClerksKeys {
public:
    ClerksKeys(QTableView *grid, std::function<QString(int row)> label)
        : m_grid(grid), m_label(std::move(label))
    {
    }

    int RowOf(const QString &label) const
    {
        for (int row = 0; row < m_grid->model()->rowCount(); ++row)
            if (m_label(row) == label)
                return row;
        return -1;
    }
    QStringList Shown() const
    {
        QStringList rows;
        for (int row = 0; row < m_grid->model()->rowCount(); ++row)
            rows << m_label(row);
        return rows;
    }
    // The rows with a selected cell, in the order shown.
    QStringList Selected() const
    {
        QStringList rows;
        const QItemSelectionModel *selection = m_grid->selectionModel();
        for (int row = 0; row < m_grid->model()->rowCount(); ++row)
            for (int c = 0; c < m_grid->model()->columnCount(); ++c)
                if (selection->isSelected(m_grid->model()->index(row, c))) {
                    rows << m_label(row);
                    break;
                }
        return rows;
    }
    QString Current() const
    {
        const QModelIndex index = m_grid->currentIndex();
        return index.isValid() ? m_label(index.row()) : QString();
    }
    // The expected rows with each "a..b" spelled out as shown now.
    QStringList Spelled(const QStringList &rows) const
    {
        QStringList out;
        const QStringList shown = Shown();
        for (const QString &entry : rows) {
            const QStringList ends = entry.split(QStringLiteral(".."));
            if (ends.size() != 2) {
                out << entry;
                continue;
            }
            const int from = int(shown.indexOf(ends[0]));
            const int to = int(shown.indexOf(ends[1]));
            if (from < 0 || to < 0) {
                out << entry;
                continue;
            }
            out << shown.mid(qMin(from, to), qAbs(to - from) + 1);
        }
        // In the order shown.
        std::sort(out.begin(), out.end(),
                  [&](const QString &a, const QString &b) { return shown.indexOf(a) < shown.indexOf(b); });
        return out;
    }

    // One step as the clerk takes it; a click on a row not shown fails.
    void Take(const ClerkStep &step, int column = 0)
    {
        if (step.kind == ClerkStep::Key) {
            QTest::keyClick(m_grid, step.key, step.modifiers);
            return;
        }
        const int row = RowOf(step.row);
        ASSERT_GE(row, 0) << step.row.toStdString() << " among " << Shown().join(',').toStdString();
        const QModelIndex index = m_grid->model()->index(row, column);
        m_grid->scrollTo(index);
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, step.modifiers,
                          m_grid->visualRect(index).center());
    }
    void Take(const QList<ClerkStep> &steps, int column = 0)
    {
        for (const ClerkStep &step : steps) {
            Take(step, column);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

private:
    QTableView *m_grid;
    std::function<QString(int row)> m_label;
};

// The cases every grid that re-reads its rows runs, over rows labelled
// r[0] to r[4] in the order shown; another clerk's row added lands where its
// grid puts it.
inline QList<RereadCase> EveryKeyAndClickCases(const QStringList &r, bool extended)
{
    const auto range = [](const QString &a, const QString &b) { return a + ".." + b; };
    if (!extended) {
        // One row at a time: a click, a Ctrl-click, a Shift-click and the
        // arrow keys each make one row current and selected.
        return {
            {"a click, a row added", {ClickOn(r[1])}, {RowChange::Adds}, {}, {r[1]}, r[1]},
            {"a click, a row before deleted, Down",
             {ClickOn(r[2])},
             {RowChange::Deletes, r[1]},
             {Press(Qt::Key_Down)},
             {r[3]},
             r[3]},
            {"Down, a row added, Down",
             {ClickOn(r[0]), Press(Qt::Key_Down)},
             {RowChange::Adds},
             {Press(Qt::Key_Down)},
             {r[2]},
             r[2]},
            {"a Shift-click, a row deleted, Shift+Up",
             {ClickOn(r[0]), ClickOn(r[3], Qt::ShiftModifier)},
             {RowChange::Deletes, r[4]},
             {Press(Qt::Key_Up, Qt::ShiftModifier)},
             {r[2]},
             r[2]},
            {"a Ctrl-click, nothing changed, Ctrl+A",
             {ClickOn(r[1]), ClickOn(r[2], Qt::ControlModifier)},
             {},
             {Press(Qt::Key_A, Qt::ControlModifier)},
             {r[2]},
             r[2]},
            {"the clerk's row deleted", {ClickOn(r[2])}, {RowChange::Deletes, r[2]}, {}, {}, QString()},
        };
    }
    return {
        {"a click, a row added, a Shift-click",
         {ClickOn(r[1])},
         {RowChange::Adds},
         {ClickOn(r[3], Qt::ShiftModifier)},
         {range(r[1], r[3])},
         r[3]},
        {"a range, a row added, a Shift-click shrinks it",
         {ClickOn(r[1]), ClickOn(r[4], Qt::ShiftModifier)},
         {RowChange::Adds},
         {ClickOn(r[2], Qt::ShiftModifier)},
         {range(r[1], r[2])},
         r[2]},
        {"a Ctrl-click, a row between deleted, a Shift-click",
         {ClickOn(r[0]), ClickOn(r[2], Qt::ControlModifier)},
         {RowChange::Deletes, r[1]},
         {ClickOn(r[4], Qt::ShiftModifier)},
         {r[0], range(r[2], r[4])},
         r[4]},
        {"Shift+Down twice, a row added, Shift+Up",
         {ClickOn(r[1]), Press(Qt::Key_Down, Qt::ShiftModifier), Press(Qt::Key_Down, Qt::ShiftModifier)},
         {RowChange::Adds},
         {Press(Qt::Key_Up, Qt::ShiftModifier)},
         {r[1], r[2]},
         r[2]},
        {"Ctrl+A, a row deleted",
         {ClickOn(r[0]), Press(Qt::Key_A, Qt::ControlModifier)},
         {RowChange::Deletes, r[3]},
         {},
         {r[0], r[1], r[2], r[4]},
         r[0]},
        {"two Ctrl-clicks, nothing changed, Shift+Down",
         {ClickOn(r[0]), ClickOn(r[2], Qt::ControlModifier)},
         {},
         {Press(Qt::Key_Down, Qt::ShiftModifier)},
         {r[0], r[2], r[3]},
         r[3]},
        {"a Ctrl-clicked row deleted, the other kept",
         {ClickOn(r[1]), ClickOn(r[3], Qt::ControlModifier)},
         {RowChange::Deletes, r[3]},
         {},
         {r[1]},
         QString()},
    };
}

} // namespace clerks_keys

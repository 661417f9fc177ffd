#include "base/grid/KeptChoice.h"

#include <QAbstractItemView>
#include <QScopedValueRollback>
#include <QSet>

KeptChoice::KeptChoice(QAbstractItemView &view, Rows rows) : m_view(view), m_rows(std::move(rows)) {}

QStringList KeptChoice::keysOf(const QList<int> &rows) const
{
    QStringList keys;
    keys.reserve(rows.size());
    for (int row : rows)
        keys << m_rows.keyOf(row);
    return keys;
}

QStringList KeptChoice::shownRows(const QStringList &keys, QList<int> &rows) const
{
    QStringList hidden;
    for (const QString &key : keys) {
        const int row = m_rows.viewRowOf(key);
        if (row >= 0)
            rows << row;
        else if (m_rows.held(key))
            hidden << key;
    }
    return hidden;
}

QStringList KeptChoice::stillHidden(const QStringList &taken, QStringList hidden, bool stayedHidden,
                                    QList<int> &rows) const
{
    if (!stayedHidden)
        return shownRows(taken + hidden, rows);
    // Moved, not copied: the hidden keys' own text is not touched.
    QStringList now = shownRows(taken, rows);
    now.append(std::move(hidden));
    return now;
}

bool KeptChoice::hiddenStayedHidden() const
{
    return m_hiddenCheckedAt != 0 && m_rows.onlyNarrowedSince && m_rows.onlyNarrowedSince(m_hiddenCheckedAt);
}

void KeptChoice::noteHiddenChecked()
{
    m_hiddenCheckedAt = m_rows.shownMark ? m_rows.shownMark() : 0;
}

// The row the next Shift-click runs from: the open part's row, or the end of
// its range (view rows, in order) the cursor is not on. Rows apart (a map's
// selection, a folder's parcels selected at once) are no range and give no
// anchor: Qt's own stays.
QString KeptChoice::anchorOf(const QList<int> &open) const
{
    if (open.isEmpty() || open.last() - open.first() + 1 != open.size())
        return QString();
    const QModelIndex current = m_view.selectionModel()->currentIndex();
    if (open.size() == 1 || (current.isValid() && current.row() == open.last()))
        return m_rows.keyOf(open.first());
    if (current.isValid() && current.row() == open.first())
        return m_rows.keyOf(open.last());
    return QString();
}

void KeptChoice::BeforeFilter()
{
    const QScopedValueRollback<bool> putting(m_putting, true);
    const SelectionParts shown = SelectionParts::Read(*m_view.selectionModel());
    m_committed = keysOf(shown.Committed);
    m_open = keysOf(shown.Open);
    m_command = shown.Open.isEmpty() ? m_openCommand : shown.OpenCommand;
    m_anchorHidden = !m_hiddenAnchor.isEmpty();
    // A range the last read anew put back may no longer stand in one run:
    // its anchor is the one taken then, until the clerk chooses or moves.
    m_anchor = m_anchorHidden ? m_hiddenAnchor : m_keptAnchor.isEmpty() ? anchorOf(shown.Open) : m_keptAnchor;
    m_taken = true;
}

void KeptChoice::AfterFilter(bool rowsAnew)
{
    if (!m_taken)
        return;
    m_taken = false;
    const QScopedValueRollback<bool> putting(m_putting, true);
    SelectionParts parts;
    parts.OpenCommand = m_command;
    const bool stayedHidden = !rowsAnew && hiddenStayedHidden();
    m_hiddenCommitted = stillHidden(m_committed, std::move(m_hiddenCommitted), stayedHidden, parts.Committed);
    m_hiddenOpen = stillHidden(m_open, std::move(m_hiddenOpen), stayedHidden, parts.Open);
    noteHiddenChecked();
    m_openCommand = m_command;
    parts.Put(*m_view.selectionModel());
    const int anchorRow = m_anchor.isEmpty() ? -1 : m_rows.viewRowOf(m_anchor);
    m_hiddenAnchor = anchorRow < 0 ? m_anchor : QString();
    if (anchorRow >= 0 && (m_anchorHidden || rowsAnew))
        SelectionParts::SetAnchor(m_view, m_view.model()->index(anchorRow, 0));
    if (rowsAnew)
        m_keptAnchor = m_anchor;
    m_committed.clear();
    m_open.clear();
}

void KeptChoice::BeforeReRead()
{
    const QScopedValueRollback<bool> putting(m_putting, true);
    const SelectionParts shown = SelectionParts::Read(*m_view.selectionModel());
    m_committed = keysOf(shown.Committed);
    m_open = keysOf(shown.Open);
    m_command = shown.OpenCommand;
    m_taken = true;
}

void KeptChoice::AfterReRead()
{
    if (!m_taken)
        return;
    m_taken = false;
    const auto held = [this](QStringList &keys) {
        keys.removeIf([this](const QString &key) { return !m_rows.held(key); });
    };
    held(m_hiddenCommitted);
    held(m_hiddenOpen);
    QList<int> shown;
    m_hiddenCommitted += shownRows(m_committed, shown);
    const QStringList openHidden = shownRows(m_open, shown);
    if (!openHidden.isEmpty()) {
        if (m_hiddenOpen.isEmpty())
            m_openCommand = m_command;
        m_hiddenOpen += openHidden;
    }
    m_committed.clear();
    m_open.clear();
    showAgain();
    noteHiddenChecked();
}

// Hidden rows the re-read brought back into the filter (another clerk's
// write undone) show selected again, each in its part.
void KeptChoice::showAgain()
{
    m_shownAgain.clear();
    QList<int> committed, open;
    const QStringList stillCommitted = shownRows(m_hiddenCommitted, committed);
    const QStringList stillOpen = shownRows(m_hiddenOpen, open);
    if (committed.isEmpty() && open.isEmpty())
        return;
    for (const QStringList *keys : {&m_hiddenCommitted, &m_hiddenOpen})
        for (const QString &key : *keys)
            if (m_rows.viewRowOf(key) >= 0)
                m_shownAgain << key;
    const QScopedValueRollback<bool> putting(m_putting, true);
    SelectionParts parts = SelectionParts::Read(*m_view.selectionModel());
    parts.Committed += committed;
    if (!open.isEmpty()) {
        if (parts.Open.isEmpty())
            parts.OpenCommand = m_openCommand;
        parts.Open += open;
    }
    const QModelIndex current = m_view.selectionModel()->currentIndex();
    parts.Put(*m_view.selectionModel());
    if (m_view.selectionModel()->currentIndex() != current)
        m_view.selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    m_hiddenCommitted = stillCommitted;
    m_hiddenOpen = stillOpen;
}

void KeptChoice::Command(QItemSelectionModel::SelectionFlags command)
{
    if (m_putting)
        return;
    m_keptAnchor.clear();
    if (!HidesAny())
        return;
    if (command & QItemSelectionModel::Clear) {
        // A plain click, a plain arrow key, Ctrl+A: chosen anew, also where
        // the view shows nothing changed.
        Forget();
    } else if (command & QItemSelectionModel::Current) {
        // The Shift range replaces the open part.
        m_hiddenOpen.clear();
        m_hiddenAnchor.clear();
    } else {
        // One row added or taken: the open part is committed as its
        // command leaves its rows.
        QSet<QString> committed(m_hiddenCommitted.begin(), m_hiddenCommitted.end());
        for (const QString &key : std::as_const(m_hiddenOpen)) {
            if (m_openCommand & QItemSelectionModel::Select ||
                (m_openCommand & QItemSelectionModel::Toggle && !committed.contains(key)))
                committed.insert(key);
            else
                committed.remove(key);
        }
        QStringList kept;
        for (const QString &key : m_hiddenCommitted + m_hiddenOpen)
            if (committed.remove(key))
                kept << key;
        m_hiddenCommitted = kept;
        m_hiddenOpen.clear();
    }
}

void KeptChoice::Forget()
{
    m_hiddenCommitted.clear();
    m_hiddenOpen.clear();
    noteHiddenChecked();
    m_hiddenAnchor.clear();
    m_keptAnchor.clear();
}

QStringList KeptChoice::Hidden() const
{
    QStringList keys = m_hiddenCommitted;
    if (m_openCommand & QItemSelectionModel::Select)
        keys += m_hiddenOpen;
    return keys;
}

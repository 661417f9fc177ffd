#include "base/grid/KeptChoice.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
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

// The row the next Shift-click runs from: the open part's row, or the end of
// its range (view rows, in order) the cursor is not on.
QString KeptChoice::anchorOf(const QList<int> &open) const
{
    if (open.isEmpty())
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
    const SelectionParts shown = SelectionParts::Read(*m_view.selectionModel());
    m_committed = keysOf(shown.Committed) + m_hiddenCommitted;
    m_open = keysOf(shown.Open);
    m_command = shown.Open.isEmpty() ? m_openCommand : shown.OpenCommand;
    m_anchorHidden = !m_hiddenAnchor.isEmpty();
    m_anchor = m_anchorHidden ? m_hiddenAnchor : anchorOf(shown.Open);
    m_open += m_hiddenOpen;
    m_taken = true;
}

void KeptChoice::AfterFilter()
{
    if (!m_taken)
        return;
    m_taken = false;
    SelectionParts parts;
    parts.OpenCommand = m_command;
    m_hiddenCommitted = shownRows(m_committed, parts.Committed);
    m_hiddenOpen = shownRows(m_open, parts.Open);
    m_openCommand = m_command;
    parts.Put(*m_view.selectionModel());
    const int anchorRow = m_anchor.isEmpty() ? -1 : m_rows.viewRowOf(m_anchor);
    m_hiddenAnchor = anchorRow < 0 ? m_anchor : QString();
    if (anchorRow >= 0 && m_anchorHidden)
        SelectionParts::SetAnchor(m_view, m_view.model()->index(anchorRow, 0));
    m_committed.clear();
    m_open.clear();
}

void KeptChoice::BeforeReRead()
{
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
}

void KeptChoice::NoteInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        m_inputModifiers = static_cast<const QKeyEvent &>(event).modifiers();
        m_inputKey = static_cast<const QKeyEvent &>(event).key();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        m_inputModifiers = static_cast<const QMouseEvent &>(event).modifiers();
        m_inputKey = 0;
        break;
    default:
        break;
    }
}

void KeptChoice::ClerkChose()
{
    if (!HidesAny())
        return;
    const bool ctrl = m_inputModifiers & Qt::ControlModifier;
    const bool shift = m_inputModifiers & Qt::ShiftModifier;
    if (shift) {
        // The Shift range replaces the open part.
        m_hiddenOpen.clear();
        m_hiddenAnchor.clear();
    } else if (ctrl && m_inputKey != Qt::Key_A) {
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
    } else {
        Forget();
    }
}

void KeptChoice::Forget()
{
    m_hiddenCommitted.clear();
    m_hiddenOpen.clear();
    m_hiddenAnchor.clear();
}

QStringList KeptChoice::Hidden() const
{
    QStringList keys = m_hiddenCommitted;
    if (m_openCommand & QItemSelectionModel::Select)
        keys += m_hiddenOpen;
    return keys;
}

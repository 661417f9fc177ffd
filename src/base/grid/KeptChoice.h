#pragma once

// The clerk's choice in a filtered grid, kept by the rows' keys: a filter
// changes what the grid shows and nothing else. Before a filter change (or a
// re-read that may take rows out of the filter) the selection is taken in its
// two parts (SelectionParts) by key; after it the parts are put back on the
// rows shown, and the rows hidden wait in their part until a filter shows
// them again or the clerk chooses anew. A Ctrl-click or Ctrl+Space adds or
// takes one row and keeps them; a Shift-click or Shift+arrow replaces the
// open part and lets its hidden rows go; any other choice lets them all go.
// The Shift anchor a filter hid goes back on its row as it shows again, if
// the clerk has not moved on meanwhile. Costs nothing where no filter hides a
// chosen row.

#include "base/grid/SelectionParts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QEvent;

class KeptChoice {
public:
    struct Rows {
        // The key of a row of the view.
        std::function<QString(int viewRow)> keyOf;
        // The view's row of a key: -1 where the filter hides it or the rows
        // hold it no more.
        std::function<int(const QString &key)> viewRowOf;
        // Whether the rows still hold the key (shown or hidden).
        std::function<bool(const QString &key)> held;
    };
    KeptChoice(QAbstractItemView &view, Rows rows);

    // Around a filter change. The caller keeps the selection model's signals
    // from counting as the clerk's choice meanwhile.
    void BeforeFilter();
    void AfterFilter();
    // Around a re-read: the rows shown that it takes out of the filter join
    // the hidden ones of their part.
    void BeforeReRead();
    void AfterReRead();
    // The clerk's click or key on the view (its viewport's mouse events and
    // its own key presses): noted for the selection change that follows.
    void NoteInput(const QEvent &event);
    // The clerk changed the selection or moved the cursor.
    void ClerkChose();
    void CursorMoved() { m_hiddenAnchor.clear(); }
    // A choice made anew (a folder, a map selection, a reset).
    void Forget();
    // Rows chosen that the filter hides join the committed part (a folder
    // read again keeps them).
    void KeepHidden(const QStringList &keys) { m_hiddenCommitted += keys; }
    // The keys of the chosen rows the filter hides.
    QStringList Hidden() const;
    bool HidesAny() const
    {
        return !m_hiddenCommitted.isEmpty() || !m_hiddenOpen.isEmpty() || !m_hiddenAnchor.isEmpty();
    }

private:
    QStringList keysOf(const QList<int> &rows) const;
    // Adds the rows shown of `keys` to `rows`; returns the keys hidden.
    QStringList shownRows(const QStringList &keys, QList<int> &rows) const;
    QString anchorOf(const QList<int> &open) const;

    QAbstractItemView &m_view;
    Rows m_rows;
    QStringList m_hiddenCommitted;
    QStringList m_hiddenOpen;
    QItemSelectionModel::SelectionFlags m_openCommand = QItemSelectionModel::Select;
    QString m_hiddenAnchor;
    Qt::KeyboardModifiers m_inputModifiers;
    int m_inputKey = 0;
    // Taken before a filter change or re-read.
    QStringList m_committed, m_open;
    QItemSelectionModel::SelectionFlags m_command = QItemSelectionModel::Select;
    QString m_anchor;
    bool m_anchorHidden = false;
    bool m_taken = false;
};

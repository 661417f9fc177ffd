#pragma once

// The clerk's choice in a filtered grid, kept by the rows' keys: a filter
// changes what the grid shows and nothing else. The one rule every grid
// with a filter bar keeps: the choice is a set of rows and an anchor, by
// key. A filter shows the part of it that is shown; a plain click, Ctrl+A,
// a folder or the map's selection choose anew, hidden rows included; a
// Ctrl-click or Ctrl+Space adds or takes one row; a Shift range runs from
// the anchor over the rows shown; a heading sort, a re-read and another
// clerk's writes never choose. Before a filter change, a sort or a re-read
// the selection is taken in its two parts (SelectionParts) by key; after it
// the parts are put back on the rows shown, and the rows hidden wait in
// their part until a filter shows them again or the clerk chooses anew.
// The clerk's commands are told as the view gives them to its selection
// model (CommandedSelectionModel), also those that change nothing shown.
// The Shift anchor a filter hid goes back on its row as it shows again, if
// the clerk has not moved on meanwhile. Costs nothing where no filter hides
// a chosen row.

#include "base/grid/SelectionParts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;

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
        // Where the rows can tell it (GridFilterProxy): a mark of the rows
        // shown, and whether since a mark every change only narrowed the
        // filter. The rows hidden at the mark then stay hidden and held, and
        // a filter's keystroke looks up only the chosen rows it found shown.
        std::function<quint64()> shownMark;
        std::function<bool(quint64 mark)> onlyNarrowedSince;
    };
    KeptChoice(QAbstractItemView &view, Rows rows);

    // Around a filter change, or a read that makes the rows anew (a heading
    // sort: `rowsAnew`, which puts the Shift anchor back on its row too). The
    // caller keeps the selection model's signals from counting as the
    // clerk's choice meanwhile.
    void BeforeFilter();
    void AfterFilter(bool rowsAnew = false);
    // Around a re-read: the rows shown that it takes out of the filter join
    // the hidden ones of their part, and the hidden ones it brings back into
    // the filter show selected in theirs (their keys: ShownAgain).
    void BeforeReRead();
    void AfterReRead();
    QStringList ShownAgain() const { return m_shownAgain; }
    // The clerk's selection command, as the view gives it to its selection
    // model: Clear chooses anew, Current is a Shift range, anything else
    // adds or takes rows one by one. Commands given while the choice puts
    // its own selection back go unheard.
    void Command(QItemSelectionModel::SelectionFlags command);
    void CursorMoved()
    {
        m_hiddenAnchor.clear();
        m_keptAnchor.clear();
    }
    // A choice made anew (a folder, a map selection, a reset).
    void Forget();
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
    // The keys of `taken` (shown before the filter) and then of `hidden`
    // that the rows hide now, the rows shown of them added to `rows`; where
    // the rows hidden stayed hidden they are not looked up again.
    QStringList stillHidden(const QStringList &taken, QStringList hidden, bool stayedHidden,
                            QList<int> &rows) const;
    // Whether the hidden parts, as last checked against the rows, still
    // hold only rows hidden: since then the filter only narrowed.
    bool hiddenStayedHidden() const;
    void noteHiddenChecked();
    QString anchorOf(const QList<int> &open) const;
    void showAgain();

    QAbstractItemView &m_view;
    Rows m_rows;
    QStringList m_hiddenCommitted;
    QStringList m_hiddenOpen;
    QItemSelectionModel::SelectionFlags m_openCommand = QItemSelectionModel::Select;
    QString m_hiddenAnchor;
    // The anchor a read anew put back, while the clerk has not chosen since.
    QString m_keptAnchor;
    // The choice is putting its own selection back.
    bool m_putting = false;
    QStringList m_shownAgain;
    // The rows' mark when the hidden parts were last checked against them;
    // 0 where they were not.
    quint64 m_hiddenCheckedAt = 0;
    // Taken before a filter change (the rows shown only) or re-read.
    QStringList m_committed, m_open;
    QItemSelectionModel::SelectionFlags m_command = QItemSelectionModel::Select;
    QString m_anchor;
    bool m_anchorHidden = false;
    bool m_taken = false;
};

#pragma once

// "Select Columns to View": the one column chooser of the grids whose columns
// carry their field definitions (the maintenance grid and the create-task
// grid). It lists the columns of fields that are not hidden in their display
// order, ticked when shown; the user ticks them (Ctrl + click ticks or clears
// all) and moves them through the list's pop-up menu; OK hands back the
// list's order and ticks. Closing the window leaves the grid as it was.

#include "platform/fields/FieldDefinitions.h"

#include <QDialog>
#include <QList>

class QHeaderView;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
struct ProgramState;

class frmFieldSelector : public QDialog {
    Q_OBJECT
public:
    // One grid column: its field (none for the grid's own columns), display
    // place and visibility.
    struct Column {
        FieldDefinitionPtr field;
        int order = 0;
        bool visible = false;
    };

    explicit frmFieldSelector(QWidget *owner = nullptr);

    // Shows the dialog over the columns; after OK columns holds the listed
    // columns in the list's order with their ticks, and the result is true.
    // A grid with no column to list is reported and shows nothing.
    // at is the dialog's top left on the screen, where the caller places it;
    // it is kept within the screen's free area.
    static bool ShowDialog(ProgramState &state, QWidget *owner, QList<Column> &columns, bool keepOrder,
                           const QPoint &at);
    // The same over a grid's header: fields holds each section's field (by
    // logical index; none for the grid's own columns). After OK the listed
    // columns stand in the list's order behind the unlisted ones, each shown
    // when ticked; a column shown again is at least as wide as its heading.
    static bool ShowDialog(ProgramState &state, QWidget *owner, QHeaderView &header,
                           const QList<FieldDefinitionPtr> &fields, bool keepOrder, const QPoint &at);

    // Fills the list (sorted by display place) and selects the first item;
    // false when there is nothing to list.
    bool Fill(const QList<Column> &columns);
    // The list as it stands: each item's field, order key and tick.
    QList<Column> Items(const QList<Column> &columns) const;

    QTreeWidget *List() const { return m_list; }
    // The pop-up menu's commands, enabled for the item at that row.
    QMenu *PopupFor(int row);
    void MoveTop();
    void MoveUp();
    void MoveDown();
    void MoveBottom();
    void SetCtrlDown(bool down) { m_ctrlDown = down; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The caption and name columns share the list's width once it is laid out.
    void showEvent(QShowEvent *event) override;

private:
    static QString orderKey(int order);
    void placeAt(const QPoint &at);
    void fitColumns();
    void itemChecked(QTreeWidgetItem *item);
    void swapWith(int from, int to);
    void rewriteKeys();

    QTreeWidget *m_list = nullptr;
    QMenu *m_menu = nullptr;
    bool m_ctrlDown = false;
    bool m_checking = false;
};

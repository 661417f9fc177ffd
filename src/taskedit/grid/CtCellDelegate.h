#pragma once

#include "platform/grid/StyledRowDelegate.h"

class QLineEdit;

// Paints a create-task cell in its row style, and its picture alone, centred
// in the cell. A column that names a cell editor is edited in it: a number
// field in "txtCtNumberEditor" and a date field in "txtCtDateEditor" (a line
// that starts from the value in the field's edit format and shows "<Null>"
// while empty), a multi-line text field in "txtCtMultiLineEditor" (Enter ends
// the edit, Shift+Enter breaks the line); any other column in the cell
// itself; a value-list field in a drop-down list of its display texts that
// stores the chosen value ("<Null>" kept as it is), a masked field in a line
// with its edit mask that stores what was typed without the punctuation.
// Enter hands what was typed to the grid as the cell's new text,
// through the grid's checks like any typed text; Escape cancels.
class CtCellDelegate : public StyledRowDelegate {
    Q_OBJECT
public:
    using StyledRowDelegate::StyledRowDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    // The value-list or masked editor of a field column; null for others.
    QWidget *fieldEditor(QWidget *parent, const QModelIndex &index) const;
    // The editor as the number or date editor; null for any other.
    static QLineEdit *formattedEditor(QWidget *editor);
};

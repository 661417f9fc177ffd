#pragma once

#include "platform/grid/StyledRowDelegate.h"

#include <QPointer>
#include <QVariant>

class QLineEdit;

// Paints a create-task cell in its row style, and its picture alone, centred
// in the cell; the marked (current) row keeps its link-state colours inside
// a frame of the selection colour. A column that names a cell editor is
// edited in it: a number field in "txtCtNumberEditor" and a date field in
// "txtCtDateEditor" (a line that starts from the value in the field's edit
// format and shows "<Null>" while empty), a multi-line text field in
// "txtCtMultiLineEditor" (Enter ends the edit, Shift+Enter breaks the line);
// any other column in the cell itself; a value-list field in a drop-down
// list of its display texts that stores the chosen value ("<Null>" kept as
// it is), a masked field in a line with its edit mask that stores what was
// typed without the punctuation. Enter and Tab hand what was typed to the
// grid as the cell's new text, through the grid's checks like any typed
// text; Escape cancels. A text the grid refuses keeps the cell in edit with
// the text as typed, until the clerk mends it or cancels. An open editor
// is filled from its cell once: a row read again meanwhile leaves it as typed.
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
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The editor that holds a refused text; null when none does.
    QWidget *HeldEditor() const;
    // Hands the open editor's text to the grid as Enter does (a refused
    // text stays in edit); nothing when no editor is open.
    void CommitOpenEditor();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The value-list or masked editor of a field column; null for others.
    QWidget *fieldEditor(QWidget *parent, const QModelIndex &index) const;
    // The editor as the number or date editor; null for any other.
    static QLineEdit *formattedEditor(QWidget *editor);
    // What the editor holds for the cell; invalid for an editor without a value.
    static QVariant valueOf(QWidget *editor);
    // Hands the editor's text to the grid; false when the grid refused it
    // (the editor then stays open and keeps the focus).
    bool commit(QWidget *editor);
    // An editor's key that ends the edit: Enter, Tab or Shift+Tab.
    bool endKey(QWidget *editor, QEvent *event);

    // The editor whose text the grid refused last (set while committing).
    mutable QPointer<QWidget> m_refused;
    // The editor opened last.
    mutable QPointer<QWidget> m_open;
    QPointer<QWidget> m_held;
    QVariant m_heldValue;
};

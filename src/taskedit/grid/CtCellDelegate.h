#pragma once

#include "platform/grid/StyledRowDelegate.h"

// Paints a create-task cell in its row style, and its picture alone, centred
// in the cell. A column that names the multi-line editor
// "txtCtMultiLineEditor" is edited in it (Enter ends the edit, Shift+Enter
// breaks the line); any other column in the cell itself.
class CtCellDelegate : public StyledRowDelegate {
    Q_OBJECT
public:
    using StyledRowDelegate::StyledRowDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};

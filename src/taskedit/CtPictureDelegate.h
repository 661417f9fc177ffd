#pragma once

#include <QStyledItemDelegate>

// Paints a create-task cell's picture alone, centred in the cell.
class CtPictureDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

#pragma once

#include "platform/grid/StyledRowDelegate.h"

// Paints a create-task cell in its row style, and its picture alone, centred
// in the cell.
class CtPictureDelegate : public StyledRowDelegate {
    Q_OBJECT
public:
    using StyledRowDelegate::StyledRowDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

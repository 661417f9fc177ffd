#pragma once

// Paints the parcel grid's cells in their row styles; a cell that shows a
// picture and no text (the indicator columns) has the picture centred in the
// cell. A cell of a column with a drop-down value list shows the list's
// button at its right end.

#include "platform/grid/PictureCellDelegate.h"

class CardPictureDelegate : public PictureCellDelegate {
    Q_OBJECT
public:
    using PictureCellDelegate::PictureCellDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // The drop-down button's place in a cell.
    static QRect ButtonRect(const QRect &cell);
};

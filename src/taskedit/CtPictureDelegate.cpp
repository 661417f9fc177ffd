/*
 * Paints the row's styling first and then the model's pixmap over it; a cell without a pixmap
 * keeps the styling alone.
 */
#include "taskedit/CtPictureDelegate.h"

#include "taskedit/CtGridModel.h"

#include <QPainter>
#include <QPixmap>

void CtPictureDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    StyledRowDelegate::paint(painter, option, index);
    const QPixmap picture = index.data(CtGridModel::PictureRole).value<QPixmap>();
    if (picture.isNull())
        return;
    const QRect cell = option.rect;
    // A 16 pixel picture in a 40 pixel wide cell starts 12 pixels in.
    painter->drawPixmap(cell.x() + (cell.width() - picture.width()) / 2,
                        cell.y() + (cell.height() - picture.height()) / 2, picture);
}

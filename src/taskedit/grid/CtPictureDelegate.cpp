#include "taskedit/grid/CtPictureDelegate.h"

#include "taskedit/grid/CtGridModel.h"

#include <QPainter>
#include <QPixmap>

void CtPictureDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    StyledRowDelegate::paint(painter, option, index);
    const QPixmap picture = index.data(CtGridModel::PictureRole).value<QPixmap>();
    if (picture.isNull())
        return;
    // Centred by its size on screen: a picture drawn for a high-density
    // screen holds more pixels than it covers.
    const QRect cell = option.rect;
    const QSize size = picture.deviceIndependentSize().toSize();
    painter->drawPixmap(cell.x() + (cell.width() - size.width()) / 2,
                        cell.y() + (cell.height() - size.height()) / 2, picture);
}

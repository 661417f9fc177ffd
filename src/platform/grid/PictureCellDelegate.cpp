#include "platform/grid/PictureCellDelegate.h"

void PictureCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    StyledRowDelegate::initStyleOption(option, index);
    if (option->features.testFlag(QStyleOptionViewItem::HasDecoration) &&
        !option->features.testFlag(QStyleOptionViewItem::HasDisplay)) {
        // Laid out above an empty text, the picture takes the cell's whole
        // width and is aligned in it.
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
    }
}

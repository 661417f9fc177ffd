/*
 * Draws a cell in two layers, first the base class's cell and then a drop-down button over its
 * right end, where the model returns a valid value list for the index.
 */
#include "parcels/CardPictureDelegate.h"

#include "parcels/ParcelGridModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void CardPictureDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    PictureCellDelegate::paint(painter, option, index);
    if (!index.data(ParcelGridModel::ValueListRole).isValid())
        return;
    QStyleOptionButton button;
    button.rect = ButtonRect(option.rect);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, widget);
    QStyleOption arrow;
    arrow.rect = button.rect.adjusted(3, 3, -3, -3);
    arrow.state = QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
}

QRect CardPictureDelegate::ButtonRect(const QRect &cell)
{
    // The button is square unless the cell is narrower than it is high. A cell from x 0 to 79, 20
    // high, gets x 60 to 79.
    const int side = qMin(cell.height(), cell.width());
    return QRect(cell.right() - side + 1, cell.top(), side, cell.height());
}

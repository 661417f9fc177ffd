#include "taskedit/grid/CtCellDelegate.h"

#include "platform/grid/MultiLineCellEditor.h"
#include "taskedit/grid/CtGridLayout.h"
#include "taskedit/grid/CtGridModel.h"

#include <QPainter>
#include <QPixmap>

void CtCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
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

QWidget *CtCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // The editor takes the cell's text and hands back what was typed as the
    // cell's new text, through the grid's checks like any typed text.
    const QString name = index.data(CtGridModel::EditorRole).toString();
    if (name != CtGridLayout::MultiLineEditor)
        return StyledRowDelegate::createEditor(parent, option, index);
    auto *editor = new MultiLineCellEditor(*this, parent);
    editor->setObjectName(name);
    return editor;
}

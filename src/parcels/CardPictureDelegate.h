#pragma once

// Paints the parcel grid's cells; a cell that shows a picture and no text
// (the indicator columns) has the picture centred in the cell.

#include <QStyledItemDelegate>

class CardPictureDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

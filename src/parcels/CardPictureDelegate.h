#pragma once

// Paints the parcel grid's cells in their row styles; a cell that shows a
// picture and no text (the indicator columns) has the picture centred in the
// cell.

#include "platform/grid/StyledRowDelegate.h"

class CardPictureDelegate : public StyledRowDelegate {
    Q_OBJECT
public:
    using StyledRowDelegate::StyledRowDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

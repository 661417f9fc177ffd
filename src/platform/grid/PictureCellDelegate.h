#pragma once

// Paints a grid's cells as StyledRowDelegate does; a cell that shows a
// picture and no text (a status or indicator column) has the picture in the
// middle of the cell, where a plain item view would put it at the left end.

#include "platform/grid/StyledRowDelegate.h"

class PictureCellDelegate : public StyledRowDelegate {
    Q_OBJECT
public:
    using StyledRowDelegate::StyledRowDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

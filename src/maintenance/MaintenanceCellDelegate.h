#pragma once

// The cell editors of "grdMaintenance", chosen by the column: the number
// editor "txtMaintNumberEditor", the date editor "txtMaintDateEditor" and
// the multi-line editor "txtMaintMultiLineEditor" (each set up from the
// field's formats and bounds when it opens), a drop-down list of the value
// list's display texts that stores the value, a masked input, or a text
// input limited to the column's entry length. Enter ends the edit in every
// editor, the multi-line one too (MultiLineCellEditor: Shift+Enter breaks
// its line, Tab moves on, and over the grid's last rows it reaches up),
// and moves the grid on to the next cell (EnterMovesOn). A locked cell,
// which the grid does not let the cursor enter, is painted in its style all
// the same, not greyed out.

#include "platform/grid/StyledRowDelegate.h"

class MaintenanceGridModel;

class MaintenanceCellDelegate : public StyledRowDelegate {
    Q_OBJECT
public:
    MaintenanceCellDelegate(const MaintenanceGridModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    const MaintenanceGridModel &m_model;
};

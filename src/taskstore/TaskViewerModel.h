#pragma once

// The rows behind the task viewer's grid "grdTasks": a read-only copy of the
// task viewer's result, shown in nine columns. The picture columns (Origin,
// Role, Status) show a picture and the value as their tip; every column gives
// its field's value under Qt::UserRole.

#include "taskstore/TaskViewerQuery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

class TaskViewerModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The field each grid column shows, in column order.
    static TaskViewerQuery::Field FieldOfColumn(int column);
    // The column that shows the field; -1 when none does.
    static int ColumnOfField(TaskViewerQuery::Field field);

    void SetRows(QList<QVariantList> rows);
    void Clear() { SetRows({}); }

    QVariant Field(int row, TaskViewerQuery::Field field) const;
    // The row whose "TransID" reads as the text; -1 when none does.
    int RowOfTransId(const QString &transId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPixmap picture(TaskViewerQuery::Field field, const QString &value) const;

    QList<QVariantList> m_rows;
    mutable QHash<QString, QPixmap> m_pictures;
};

#pragma once

// The rows behind the task viewer's grid "grdTasks": a read-only copy of the
// task viewer's result, shown in nine columns and read a page at a time as
// the grid asks for more (canFetchMore/fetchMore). The picture columns
// (Origin, Role, Status) show a picture and the value as their tip; every
// column gives its field's value under Qt::UserRole.

#include "taskstore/TaskViewerPages.h"
#include "taskstore/TaskViewerQuery.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

#include <exception>
#include <functional>
#include <memory>

class TaskViewerModel : public QAbstractTableModel {
public:
    // The field each grid column shows, in column order.
    static TaskViewerQuery::Field FieldOfColumn(int column);
    // The column that shows the field; -1 when none does.
    static int ColumnOfField(TaskViewerQuery::Field field);

    static constexpr int PageRows = 256;

    TaskViewerModel(QObject *parent = nullptr);
    ~TaskViewerModel() override;

    // Shows the rows of the pages, the first page read at once. Throws
    // DatabaseError when that page cannot be read; the rows shown and the
    // pages (left with the caller) stay.
    void SetPages(std::unique_ptr<TaskViewerPages> &&pages);
    void Clear();
    // The pages being read; none before the first or after a failed page.
    const TaskViewerPages *Pages() const { return m_pages.get(); }
    // Reads further pages until the row of the transaction is read, the rows
    // are all read, or `rows` rows are read; the row of the transaction, or
    // -1.
    int FetchTransId(const QString &transId, int rows);
    // Called when a later page cannot be read (the grid reads no further).
    std::function<void(const std::exception &error)> fetchFailed;

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QVariant Field(int row, TaskViewerQuery::Field field) const;
    // The row whose "TransID" reads as the text; -1 when none does.
    int RowOfTransId(const QString &transId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPixmap picture(TaskViewerQuery::Field field, const QString &value) const;

    void append(QList<QVariantList> rows);

    std::unique_ptr<TaskViewerPages> m_pages;
    QList<QVariantList> m_rows;
    mutable QHash<QString, QPixmap> m_pictures;
};

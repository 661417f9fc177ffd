#pragma once

// The rows behind the task viewer's grid "grdTasks": a read-only copy of the
// task viewer's result, shown in nine columns and read a page at a time as
// the grid asks for more (canFetchMore/fetchMore). The picture columns
// (Origin, Role, Status) show a picture and the value as their tip; every
// column gives its field's value under Qt::UserRole. A new read keeps the
// grid's selection, current row and Shift anchor on their transactions.

#include "taskstore/TaskViewerPages.h"
#include "taskstore/TaskViewerQuery.h"

#include "platform/grid/KeyedTableModel.h"

#include <QHash>
#include <QPixmap>

#include <exception>
#include <functional>
#include <memory>

class TaskViewerModel : public KeyedTableModel {
public:
    // The field each grid column shows, in column order.
    static TaskViewerQuery::Field FieldOfColumn(int column);
    // The column that shows the field; -1 when none does.
    static int ColumnOfField(TaskViewerQuery::Field field);

    static constexpr int PageRows = 256;

    TaskViewerModel(QObject *parent = nullptr);
    ~TaskViewerModel() override;

    // Shows the rows of the pages, the first page read at once, and further
    // pages until the row of the transaction `keptTransId` is read or
    // `keptRows` rows are. The rows held before keep their place in the
    // views by transaction. Throws DatabaseError when a page cannot be read;
    // the rows shown and the pages (left with the caller) stay.
    void SetPages(std::unique_ptr<TaskViewerPages> &&pages, const QString &keptTransId = QString(),
                  int keptRows = 0);
    void Clear();
    // The pages being read; none before the first or after a failed page.
    const TaskViewerPages *Pages() const { return m_pages.get(); }
    // Called when a later page cannot be read (the grid reads no further).
    std::function<void(const std::exception &error)> fetchFailed;

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    QVariant Field(int row, TaskViewerQuery::Field field) const;
    // The "TransID" of a row held, as text.
    QString KeyOf(int row) const { return m_keys.value(row); }
    // The row whose "TransID" reads as the text; -1 when none does.
    int RowOfTransId(const QString &transId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPixmap picture(TaskViewerQuery::Field field, const QString &value) const;

    void append(QList<QVariantList> rows);
    static QList<QString> keysOf(const QList<QVariantList> &rows, qsizetype from);

    std::unique_ptr<TaskViewerPages> m_pages;
    QList<QVariantList> m_rows;
    // The "TransID" of each row, as text.
    QList<QString> m_keys;
    mutable QHash<QString, QPixmap> m_pictures;
};

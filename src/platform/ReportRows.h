#pragma once

#include "platform/ReportRecordset.h"

#include <QList>
#include <QStringList>
#include <QVector>

class QSqlQuery;

// Rows held in memory for a report: the result of its query, or rows a
// report makes itself.
class ReportRows : public ReportRecordset {
public:
    ReportRows() = default;
    explicit ReportRows(QStringList columns) : m_columns(std::move(columns)) {}

    // Every row of a query that has run, read forward.
    static ReportRows FromQuery(QSqlQuery &query);

    void Append(const QVector<QVariant> &row) { m_rows << row; }
    const QStringList &Columns() const { return m_columns; }
    const QVector<QVariant> &Row(int row) const { return m_rows.at(row); }

    int GetFieldCount() override { return static_cast<int>(m_columns.size()); }
    QString GetFieldName(int index) override { return m_columns.value(index); }
    QVariant GetFieldValue(int index) override;
    void MoveFirst() override { m_current = 0; }
    void MoveNext() override { ++m_current; }
    int RowCount() override { return static_cast<int>(m_rows.size()); }

private:
    QStringList m_columns;
    QList<QVector<QVariant>> m_rows;
    int m_current = 0;
};

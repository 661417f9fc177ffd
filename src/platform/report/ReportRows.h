#pragma once

#include "platform/report/ReportRecordset.h"

#include <QList>
#include <QStringList>
#include <QVector>

// Rows held in memory for a report: rows a report makes itself, few enough
// to keep (a report over a statement's result reads it again instead).
class ReportRows : public ReportRecordset {
public:
    ReportRows() = default;
    explicit ReportRows(QStringList columns) : m_columns(std::move(columns)) {}

    void Append(const QVector<QVariant> &row) { m_rows << row; }
    const QStringList &Columns() const { return m_columns; }
    const QVector<QVariant> &Row(int row) const { return m_rows.at(row); }

    int GetFieldCount() override { return static_cast<int>(m_columns.size()); }
    QString GetFieldName(int index) override { return m_columns.value(index); }
    QVariant GetFieldValue(int index) override;
    bool MoveToRow(int row) override;
    int RowCount() const { return static_cast<int>(m_rows.size()); }

private:
    QStringList m_columns;
    QList<QVector<QVariant>> m_rows;
    int m_current = 0;
};

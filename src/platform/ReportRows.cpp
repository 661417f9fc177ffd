/*
 * Copies the result of a query that has run into memory, column names first and then row by row,
 * so that a report can read it without the query.
 */
#include "platform/ReportRows.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

ReportRows ReportRows::FromQuery(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    ReportRows rows(columns);
    while (query.next()) {
        QVector<QVariant> row(record.count());
        for (int i = 0; i < record.count(); ++i)
            row[i] = query.value(i);
        rows.Append(row);
    }
    return rows;
}

QVariant ReportRows::GetFieldValue(int index)
{
    // MoveNext does not stop at the last row, so the position is checked here. An unknown column
    // gives an invalid QVariant.
    if (m_current < 0 || m_current >= m_rows.size())
        throw std::out_of_range("no current row");
    return m_rows.at(m_current).value(index);
}

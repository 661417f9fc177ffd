/*
 * Gives access by row number to a query that reads forward only, running it again when an earlier
 * row is wanted. The constructor runs it once to learn the column names. Release drops the query
 * but keeps the statement and values, so a later MoveToRow starts afresh.
 */
#include "reports/ReportQueryRows.h"

#include "platform/db/QueryRows.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

ReportQueryRows::ReportQueryRows(const ProjectSql &sql, QString statement, QVariantList values)
    : m_sql(sql), m_statement(std::move(statement)), m_values(std::move(values))
{
    run();
    const QSqlRecord record = m_query->record();
    for (int i = 0; i < record.count(); ++i)
        m_columns << record.fieldName(i);
}

ReportQueryRows::~ReportQueryRows() = default;

void ReportQueryRows::run()
{
    m_query.reset();
    auto query = std::make_unique<QSqlQuery>(m_sql.Database());
    query->setForwardOnly(true);
    m_sql.Execute(*query, m_statement, m_values);
    // Kept only once it has run, so a failed statement leaves no query behind.
    m_query = std::move(query);
    m_current = -1;
    m_atEnd = false;
    ++m_runs;
}

bool ReportQueryRows::MoveToRow(int row)
{
    if (row < 0)
        return false;
    // At the end m_current still names the last row but the query stands past it, so that row too
    // needs a new run.
    if (!m_query || row < m_current || (m_atEnd && row <= m_current))
        run();
    while (m_current < row && !m_atEnd) {
        if (QueryRows::Next(*m_query))
            ++m_current;
        else
            m_atEnd = true;
    }
    return !m_atEnd && m_current == row;
}

QVariant ReportQueryRows::GetFieldValue(int index)
{
    if (!m_query || m_atEnd || m_current < 0)
        throw std::out_of_range("no current row");
    return m_query->value(index);
}

void ReportQueryRows::Release()
{
    m_query.reset();
    m_current = -1;
    m_atEnd = false;
}

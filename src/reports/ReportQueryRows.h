#pragma once

#include "platform/report/ReportRecordset.h"
#include "base/sql/ProjectSql.h"

#include <QStringList>
#include <QVariantList>

#include <memory>

class QSqlQuery;

// A report's rows as its statement returns them, never held: the statement
// runs forward, and going back to a row runs it again and steps to it. A
// report keeps only where its pages begin, so what it holds does not grow
// with the rows.
class ReportQueryRows : public ReportRecordset {
public:
    // Runs the converted statement with its bound values. Throws
    // DatabaseError when it fails.
    ReportQueryRows(const ProjectSql &sql, QString statement, QVariantList values);
    ~ReportQueryRows() override;

    int GetFieldCount() override { return static_cast<int>(m_columns.size()); }
    QString GetFieldName(int index) override { return m_columns.value(index); }
    QVariant GetFieldValue(int index) override;
    bool MoveToRow(int row) override;
    void Release() override;

    // How many times the statement has run: once for a forward read.
    int Runs() const { return m_runs; }

private:
    void run();

    ProjectSql m_sql;
    QString m_statement;
    QVariantList m_values;
    QStringList m_columns;
    std::unique_ptr<QSqlQuery> m_query;
    int m_current = -1; // the row the query stands on; -1 before the first
    bool m_atEnd = false;
    int m_runs = 0;
};

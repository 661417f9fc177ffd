#include "todotasks/ToDoGridRows.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"
#include "todotasks/clsToDoTasks.h"

#include <QSqlQuery>
#include <QSqlRecord>

void ToDoGridRows::Build(const QString &table, const QList<QPair<QString, QString>> &displayColumns,
                         const QStringList &rowKey)
{
    const ProjectSql sql(m_state);
    QStringList columns;
    for (const auto &[column, caption] : displayColumns)
        columns << sql.Quoted(column);
    const QString status = sql.Quoted(clsToDoTasks::MR_STATUS);
    // The task, the parent and last the row's key after the recorded time
    // give each row one place (a task may name a parent twice), so that a
    // window of rows follows the one before it. A table without any key
    // orders the rows alike in what is shown by every other shown column.
    const QStringList ordered{clsToDoTasks::MR_RECORDEDDATE, clsToDoTasks::MR_TASKID,
                              clsToDoTasks::MR_PARENT};
    QStringList tieBreak = rowKey;
    if (tieBreak.isEmpty())
        for (const auto &[column, caption] : displayColumns)
            if (!ordered.contains(column, Qt::CaseInsensitive))
                tieBreak << column;
    QString order = sql.Quoted(clsToDoTasks::MR_RECORDEDDATE) + " ASC, " +
                    sql.Quoted(clsToDoTasks::MR_TASKID) + ", " + sql.Quoted(clsToDoTasks::MR_PARENT);
    for (const QString &column : tieBreak)
        order += ", " + sql.Quoted(column);
    m_statement = sql.Convert("SELECT " + columns.join(',') + " FROM " + sql.Quoted(table) + " WHERE " +
                              status + " = 0 OR " + status + " = 1 ORDER BY " + order);
    m_last = m_statement;
}

bool ToDoGridRows::Windowed() const
{
    return m_state.databaseType == DatabaseType::SQLite || m_state.databaseType == DatabaseType::PostgreSQL;
}

QVector<QVariant> ToDoGridRows::Read(int first, int count, QStringList *fields)
{
    m_last = m_statement;
    if (Windowed() && count >= 0)
        m_last += QStringLiteral(" LIMIT %1 OFFSET %2").arg(count).arg(qMax(first, 0));
    const ProjectSql sql(m_state);
    QVector<QVariant> values;
    QSqlQuery query = sql.Select(m_last);
    ProjectSql::WhileReading(m_last, [&] {
        const QSqlRecord record = query.record();
        if (fields) {
            fields->clear();
            for (int f = 0; f < record.count(); ++f)
                *fields << record.fieldName(f);
        }
        if (count > 0)
            values.reserve(qsizetype(count) * record.count());
        while (QueryRows::Next(query))
            for (int f = 0; f < record.count(); ++f)
                values << query.value(f);
    });
    return values;
}

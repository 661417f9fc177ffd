#include "todotasks/TaskViewerFilter.h"

#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/TaskVocabulary.h"

#include <QSqlQuery>

namespace {

// Replaces the first "SELECT" or "SELECT DISTINCT" by its TOP 100 form.
QString withTop(QString sql, const QString &head)
{
    const int at = sql.indexOf(head, 0, Qt::CaseInsensitive);
    if (at >= 0)
        sql.replace(at, head.size(), head + " TOP 100");
    return sql;
}

} // namespace

namespace {

// The status condition of an entry; empty for "Display All Tasks".
QString statusCondition(const ProjectSql &sql, const ProgramState &state, int entry)
{
    const QString TS = sql.Quoted(state.tblTasks) + "." + sql.Quoted(state.colTasksStatus);
    const QString completed = Literal(TaskStatus::Completed);
    if (entry == 0 || entry == 2)
        return "(" + TS + " < " + completed + " OR " + TS + " > " + completed + ")";
    if (entry == 1 || entry == 3)
        return TS + " = " + completed;
    return QString();
}

} // namespace

std::optional<QString> TaskViewerFilter::Condition(const ProgramState &state, const QString &prefix,
                                                   int entry)
{
    if (!prefix.isEmpty() || entry < 2 || entry >= Entries)
        return std::nullopt;
    return statusCondition(ProjectSql(state), state, entry);
}

QString TaskViewerFilter::Statement(const ProgramState &state, const QString &prefix, int entry)
{
    if (entry < 0 || entry >= Entries)
        return QString();
    const ProjectSql sql(state);
    const QString T = sql.Quoted(state.tblTasks);
    const QString TI = T + "." + sql.Quoted(state.colTasksID);
    const bool oracle = state.databaseType == 4;
    const bool top = Limited(entry);
    const QString status = statusCondition(sql, state, entry);

    QString statement;
    if (!prefix.isEmpty()) {
        const QString X = sql.Quoted(state.tblTransactions);
        statement = "SELECT DISTINCT " + TI + " FROM " + T + " INNER JOIN " + X + " ON " + TI + "=" + X + "." +
                    sql.Quoted(state.colTransactionsTaskID) + " WHERE " + X + "." +
                    sql.Quoted(state.colTransactionsPIN) + " LIKE '" + sql.LikeStart(prefix) + "'";
        if (top) {
            if (oracle)
                statement += " AND ROWNUM <= 100";
            else
                statement = withTop(statement, "SELECT DISTINCT");
        }
        if (!status.isEmpty())
            statement += " AND " + status;
        if (top && !oracle)
            statement += " ORDER BY " + TI + " ASC";
    } else {
        statement = "SELECT " + TI + " FROM " + T;
        if (entry <= 3) {
            statement += " WHERE ";
            if (top) {
                if (oracle)
                    statement += "ROWNUM <= 100 AND ";
                else
                    statement = withTop(statement, "SELECT");
            }
            statement += status;
        }
    }
    return statement;
}

QString TaskViewerFilter::CountStatement(const ProgramState &state, const QString &statement)
{
    return ProjectSql(state).Convert("SELECT COUNT(*) FROM (" + statement + ") TaskIds");
}

long TaskViewerFilter::Count(const ProgramState &state, const QString &countSql)
{
    const ProjectSql sql(state);
    QSqlQuery query(sql.Database());
    query.setForwardOnly(true);
    sql.Execute(query, countSql);
    return query.next() ? query.value(0).toLongLong() : 0;
}

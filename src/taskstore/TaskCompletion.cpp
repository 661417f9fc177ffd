#include "taskstore/TaskCompletion.h"

#include "platform/SqlDialect.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/modMessaging.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The respond code of a completed task.
constexpr int CompletedTask = 2;

QString joinIds(const QList<long> &ids)
{
    QStringList parts;
    for (long id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

struct QueryFailed {
    QSqlError error;
};

void execOrThrow(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw QueryFailed{query.lastError()};
}

} // namespace

TaskCompletion::TaskCompletion(ProgramState &state) : m_state(state), m_sql(state) {}

QList<long> TaskCompletion::readIds(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_state.adoConnection, false));
    query.setForwardOnly(true);
    execOrThrow(query, sql);
    QList<long> ids;
    while (query.next()) {
        const long id = m_state.sqlDialect->VariantToText(query.value(0)).toLong();
        if (id > 0)
            ids << id;
    }
    return ids;
}

QList<long> TaskCompletion::openTaskIds(QString &lastQuery)
{
    lastQuery =
        m_sql.Convert("SELECT " + m_sql.Quoted(m_state.colTasksID) + " FROM " +
                      m_sql.Quoted(m_state.tblTasks) + " WHERE " + m_sql.Quoted(m_state.colTasksStatus) +
                      "<>'C' ORDER BY " + m_sql.Quoted(m_state.colTasksTimeOpen) + " ASC");
    return readIds(lastQuery);
}

QList<long> TaskCompletion::tasksWithOpenTransactions(const QString &idList, QString &lastQuery)
{
    lastQuery = m_sql.Convert("SELECT DISTINCT " + m_sql.Quoted(m_state.colTransactionsTaskID) + " FROM " +
                              m_sql.Quoted(m_state.tblTransactions) + " WHERE " +
                              m_sql.Quoted(m_state.colTransactionsTimeClose) + " IS NULL AND " +
                              m_sql.Quoted(m_state.colTransactionsTaskID) + " IN (" + idList + ")");
    return readIds(lastQuery);
}

bool TaskCompletion::CheckForCompletedTasks()
{
    QString lastQuery;
    try {
        const QList<long> open = openTaskIds(lastQuery);
        if (open.isEmpty())
            return false;
        const QList<long> busyList = tasksWithOpenTransactions(joinIds(open), lastQuery);
        const QSet<long> busy(busyList.begin(), busyList.end());
        QList<long> completed;
        for (long id : open)
            if (!busy.contains(id))
                completed << id;
        if (completed.isEmpty())
            return false;
        lastQuery = m_sql.Convert("UPDATE " + m_sql.Quoted(m_state.tblTasks) + " SET " +
                                  m_sql.Quoted(m_state.colTasksStatus) + "='C' WHERE " +
                                  m_sql.Quoted(m_state.colTasksID) + " IN (" + joinIds(completed) + ")");
        {
            QSqlQuery query(QSqlDatabase::database(m_state.adoConnection, false));
            execOrThrow(query, lastQuery);
        }
        if (integrationOn && integrationOn() && sendTaskToVendors)
            for (long id : completed)
                sendTaskToVendors(id, CompletedTask);
        return true;
    } catch (const QueryFailed &failed) {
        bool numeric = false;
        const long number = failed.error.nativeErrorCode().toLong(&numeric);
        modMessaging::ShowError(m_state, ErrorText::Standard(m_state, numeric ? number : -1,
                                                             failed.error.text(), ErrorText::Kind::Function,
                                                             "frmStart.CheckForCompletedTasks", lastQuery));
        return false;
    }
}

#include "taskstore/TaskCompletion.h"

#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"
#include "platform/TransactionGuard.h"
#include "base/ErrorBoundary.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/modMessaging.h"

#include <QDateTime>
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

} // namespace

TaskCompletion::TaskCompletion(ProgramState &state) : m_state(state), m_sql(state) {}

QList<long> TaskCompletion::readIds(const QString &sql)
{
    QSqlQuery query(m_sql.Database());
    query.setForwardOnly(true);
    m_sql.Execute(query, sql);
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
            QSqlQuery query(m_sql.Database());
            m_sql.Execute(query, lastQuery);
        }
        AnnounceCompleted(completed);
        return true;
    } catch (const DatabaseError &failed) {
        ErrorBoundary::Report(m_state, failed, ErrorText::Kind::Function, "frmStart.CheckForCompletedTasks",
                              lastQuery);
        return false;
    }
}

QString TaskCompletion::writeTaskStatus(long taskId)
{
    const QSqlDatabase db = m_sql.Database();
    const QString id = QString::number(taskId);
    QString sql = m_sql.Convert("SELECT COUNT(*) FROM " + m_sql.Quoted(m_state.tblTransactions) + " WHERE " +
                          m_sql.Quoted(m_state.colTransactionsTaskID) + "=" + id + " AND " +
                          m_sql.Quoted(m_state.colTransactionsTimeClose) + " IS NULL");
    long open = 0;
    {
        QSqlQuery count(db);
        count.setForwardOnly(true);
        m_sql.Execute(count, sql);
        if (count.next())
            open = m_state.sqlDialect->VariantToText(count.value(0)).toLong();
    }
    // A task without any transaction counts as completed.
    const bool closed = open == 0;
    sql = m_sql.Convert("UPDATE " + m_sql.Quoted(m_state.tblTasks) + " SET " + m_sql.Quoted(m_state.colTasksStatus) + "='" +
                  (closed ? "C" : "O") + "' WHERE " + m_sql.Quoted(m_state.colTasksID) + "=" + id);
    QSqlQuery update(db);
    m_sql.Execute(update, sql);
    return closed ? "CLOSED" : "OPEN";
}

QString TaskCompletion::UpdateTaskStatus(const QString &taskId)
{
    bool whole = false;
    const long id = taskId.trimmed().toLong(&whole);
    if (!whole) {
        ErrorBoundary::Report(m_state, ProgramError(ErrorNumber::TypeMismatch, "Type mismatch"),
                              ErrorText::Kind::Function, "frmStart.UpdateTaskStatus");
        return QString();
    }
    try {
        return writeTaskStatus(id);
    } catch (const DatabaseError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmStart.UpdateTaskStatus");
        return QString();
    }
}

bool TaskCompletion::CloseOpenTransactions(long transTypeId, qint64 parcelId, QList<long> &completedTasks)
{
    const QSqlDatabase db = m_sql.Database();
    const QString sql =
        m_sql.Convert("SELECT " + m_sql.Quoted(m_state.colTransactionsID) + "," + m_sql.Quoted(m_state.colTransactionsTaskID) +
                " FROM " + m_sql.Quoted(m_state.tblTransactions) + " WHERE " + m_sql.Quoted(m_state.colTransactionsMasterID) +
                "=" + QString::number(parcelId) + " AND " + m_sql.Quoted(m_state.colTransactionsTypeID) + "=" +
                QString::number(transTypeId) + " AND " + m_sql.Quoted(m_state.colTransactionsTimeClose) + " IS NULL");
    QList<std::pair<qlonglong, long>> rows;
    {
        QSqlQuery read(db);
        read.setForwardOnly(true);
        m_sql.Execute(read, sql);
        while (read.next())
            rows.append({m_state.sqlDialect->VariantToText(read.value(0)).toLongLong(),
                         m_state.sqlDialect->VariantToText(read.value(1)).toLong()});
    }
    if (rows.isEmpty())
        return false;
    // Every transaction closed by one call carries one time.
    const QString now = m_state.sqlDialect->DateLiteral(
        m_state.databaseType, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"), true);
    for (const auto &[transactionId, taskId] : rows) {
        const QString close = m_sql.Convert("UPDATE " + m_sql.Quoted(m_state.tblTransactions) + " SET " +
                                      m_sql.Quoted(m_state.colTransactionsTimeClose) + " = " + now + " WHERE " +
                                      m_sql.Quoted(m_state.colTransactionsID) + "=" + QString::number(transactionId));
        {
            QSqlQuery update(db);
            m_sql.Execute(update, close);
        }
        if (writeTaskStatus(taskId) == "CLOSED")
            completedTasks << taskId;
    }
    return true;
}

void TaskCompletion::AnnounceCompleted(const QList<long> &taskIds)
{
    if (!(integrationOn && integrationOn() && sendTaskToVendors))
        return;
    for (long id : taskIds)
        sendTaskToVendors(id, CompletedTask);
}

bool TaskCompletion::CompleteOpenTransaction(long transTypeId, qint64 parcelId)
{
    QList<long> completed;
    bool closed = false;
    try {
        TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
        closed = CloseOpenTransactions(transTypeId, parcelId, completed);
        guard.Commit();
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmStart.CompleteOpenTransaction");
        return false;
    }
    AnnounceCompleted(completed);
    return closed;
}

#include "taskstore/LegacyTaskRecorder.h"

#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"
#include "platform/TransactionGuard.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/modGlobals.h"
#include "base/modMessaging.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

struct TaskKind {
    long transTypeId;
    QString role;
    bool add;
};

void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec())
        throw DatabaseError(query.lastError().nativeErrorCode().toLong(), query.lastError().text(), sql);
}

void bindAll(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &v : values)
        query.addBindValue(v);
}

} // namespace

LegacyTaskRecorder::LegacyTaskRecorder(ProgramState &state, Hooks hooks) : m_state(state), m_hooks(std::move(hooks))
{
}

QString LegacyTaskRecorder::quoted(const QString &name) const
{
    return m_state.sqlDialect->QuoteIdentifier(m_state.databaseType, name);
}

QString LegacyTaskRecorder::convert(const QString &sql) const
{
    return m_state.sqlDialect->ConvertSql(m_state.databaseType, sql);
}

long LegacyTaskRecorder::WriteTask(long taskTypeId, const QStringList &pins)
{
    // The first system type that equals the id decides, ADD first.
    TaskKind kind{m_state.addTransTypeID, "C", true};
    if (taskTypeId != m_state.addTaskTypeID) {
        if (taskTypeId == m_state.retireTaskTypeID)
            kind = {m_state.retireTransTypeID, "P", false};
        else if (taskTypeId == m_state.unretireTaskTypeID)
            kind = {m_state.unretireTransTypeID, "P", false};
        else
            kind = {m_state.deleteTransTypeID, "P", false};
    }
    const QSqlDatabase db = QSqlDatabase::database(m_state.adoConnection, false);
    // One date and time, to the second, for every row of the task, written
    // as the database's date-time literal like the program's other dates.
    const QString now = m_state.sqlDialect->DateLiteral(
        m_state.databaseType, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"), true);
    const QString guid = modGlobals::NewGuidString();
    const qlonglong user = m_state.currentUserID;

    QString sql = convert("INSERT INTO " + quoted(m_state.tblTasks) + " (" + quoted(m_state.colTasksUserOpen) + "," +
                          quoted(m_state.colTasksType) + "," + quoted(m_state.colTasksTimeOpen) + "," +
                          quoted(m_state.colTasksGenesis) + "," + quoted(m_state.colTasksGUID) + "," +
                          quoted(m_state.colTasksIsNumber) + "," + quoted(m_state.colTasksStatus) +
                          ") VALUES (?,?," + now + ",'Brenvik',?,0,?)");
    // Without a GUID the new task could not be told apart when read back.
    if (guid.isEmpty())
        throw DatabaseError(0, "No identifier could be made for the new task.", sql);
    {
        QSqlQuery insert(db);
        insert.prepare(sql);
        bindAll(insert, {user, qlonglong(taskTypeId), guid, kind.add ? "O" : "C"});
        exec(insert, sql);
    }
    long taskId = 0;
    sql = convert("SELECT " + quoted(m_state.colTasksID) + " FROM " + quoted(m_state.tblTasks) + " WHERE " +
                  quoted(m_state.colTasksGUID) + " = ?");
    {
        QSqlQuery read(db);
        read.setForwardOnly(true);
        read.prepare(sql);
        read.addBindValue(guid);
        exec(read, sql);
        if (!read.next())
            throw DatabaseError(0, "The new task could not be read back.", sql);
        taskId = read.value(0).toLongLong();
    }
    const QString parcelSql = convert("SELECT " + quoted(m_state.colParcelID) + " FROM " +
                                      quoted(m_state.tblParcels) + " WHERE " + quoted(m_state.colPin) + " = ?");
    const QString columns = quoted(m_state.colTransactionsTaskID) + "," + quoted(m_state.colTransactionsMasterID) +
                            "," + quoted(m_state.colTransactionsTypeID) + "," + quoted(m_state.colTransactionsPIN) +
                            "," + quoted(m_state.colTransactionsRole) + "," +
                            quoted(m_state.colTransactionsUserCloseID);
    const QString closedSql = convert("INSERT INTO " + quoted(m_state.tblTransactions) + " (" + columns + "," +
                                      quoted(m_state.colTransactionsTimeClose) + ") VALUES (?,?,?,?,?,?," + now + ")");
    const QString openSql =
        convert("INSERT INTO " + quoted(m_state.tblTransactions) + " (" + columns + ") VALUES (?,?,?,?,'L',?)");
    for (const QString &pin : pins) {
        qlonglong parcelId = 0;
        {
            QSqlQuery read(db);
            read.setForwardOnly(true);
            read.prepare(parcelSql);
            read.addBindValue(pin);
            exec(read, parcelSql);
            if (!read.next())
                throw DatabaseError(0, "The parcel " + pin + " is not in the parcel table.", parcelSql);
            parcelId = read.value(0).toLongLong();
        }
        QSqlQuery closed(db);
        closed.prepare(closedSql);
        bindAll(closed, {qlonglong(taskId), parcelId, qlonglong(kind.transTypeId), pin, kind.role, user});
        exec(closed, closedSql);
        if (kind.add) {
            QSqlQuery open(db);
            open.prepare(openSql);
            bindAll(open, {qlonglong(taskId), parcelId, qlonglong(m_state.linkTransTypeID), pin, user});
            exec(open, openSql);
        }
    }
    return taskId;
}

void LegacyTaskRecorder::AfterWrite(long taskId, long taskTypeId)
{
    if (m_hooks.integrationOn && m_hooks.integrationOn() && m_hooks.sendTaskToVendors) {
        m_hooks.sendTaskToVendors(taskId, 1);
        if (m_hooks.processEvents)
            m_hooks.processEvents();
        // An ADD task stays open until its parcel is linked.
        if (taskTypeId != m_state.addTaskTypeID)
            m_hooks.sendTaskToVendors(taskId, 2);
    }
    if (m_hooks.updateTaskTabGrid)
        m_hooks.updateTaskTabGrid(0, false);
}

void LegacyTaskRecorder::InsertLegacyTask(long taskTypeId, const QStringList &pins)
{
    long taskId = 0;
    try {
        TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
        taskId = WriteTask(taskTypeId, pins);
        guard.Commit();
    } catch (const DatabaseError &e) {
        modMessaging::ShowError(m_state, ErrorText::Standard(m_state, e.Number(), e.Description(),
                                                             ErrorText::Kind::Sub, "frmStart.InsertLegacyTask",
                                                             e.LastQuery()));
        return;
    } catch (const ProgramError &e) {
        modMessaging::ShowError(m_state,
                                ErrorText::Standard(m_state, e, ErrorText::Kind::Sub, "frmStart.InsertLegacyTask"));
        return;
    }
    AfterWrite(taskId, taskTypeId);
}

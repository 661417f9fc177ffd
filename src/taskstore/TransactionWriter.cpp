#include "taskstore/TransactionWriter.h"

#include "base/ErrorBoundary.h"
#include "base/ErrorText.h"
#include "base/modMessaging.h"
#include "base/modSQL.h"
#include "platform/ProgramError.h"
#include "taskstore/NewParcelWriter.h"
#include "taskstore/TaskCompletion.h"

#include <QSqlQuery>

TransactionWriter::TransactionWriter(TaskCommitContext &context) : m_c(context), m_sql(context.state) {}

int TransactionWriter::run(const QString &sql, const QVariantList &values)
{
    m_lastQuery = sql;
    QSqlQuery query(m_sql.Database());
    m_sql.Execute(query, sql, values);
    return query.numRowsAffected();
}

bool TransactionWriter::changeState(const QString &sql, const QString &pins, int expected)
{
    // The condition in the statement checks the state inside the
    // transaction: another clerk's task on the same parcel changes no row.
    if (run(sql) == expected)
        return true;
    modMessaging::ShowWarning(m_c.state, "The parcel " + pins +
                                             " was changed or removed by another task since it was put into this "
                                             "one.\r\nThe task was not written.");
    return false;
}

void TransactionWriter::writeRow(long taskId, const QString &parcelId, const QString &typeId, const QString &pin,
                                 const QString &role, bool closed)
{
    const ProgramState &s = m_c.state;
    QString columns = m_sql.Quoted(s.colTransactionsTaskID) + "," + m_sql.Quoted(s.colTransactionsMasterID) + "," +
                      m_sql.Quoted(s.colTransactionsTypeID) + "," + m_sql.Quoted(s.colTransactionsPIN) + "," +
                      m_sql.Quoted(s.colTransactionsRole) + "," + m_sql.Quoted(s.colTransactionsUserCloseID);
    QString values = "?,?,?,?,?,?";
    if (closed) {
        columns += "," + m_sql.Quoted(s.colTransactionsTimeClose);
        values += "," + m_c.taskTimeLiteral();
    }
    run(m_c.convert("INSERT INTO " + m_sql.Quoted(s.tblTransactions) + " (" + columns + ") VALUES (" + values + ")"),
        {qlonglong(taskId), parcelId.trimmed().toLongLong(), typeId.trimmed().toLongLong(), pin, role,
         qlonglong(s.currentUserID)});
}

bool TransactionWriter::CompletesOpenRetireTrans(const QString &parcelId)
{
    TaskCompletion completion(m_c.state);
    QList<long> completed;
    bool closed = false;
    try {
        closed = completion.CloseOpenTransactions(m_c.state.retireTransTypeID, parcelId.trimmed().toLongLong(),
                                                  completed);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_c.state, e, ErrorText::Kind::Function, "frmStart.CompletesOpenRetireTrans");
    }
    if (m_c.integrationOn())
        for (long id : completed)
            m_c.sendTaskToVendors(id, 2);
    return closed;
}

bool TransactionWriter::ctInsertTransactions(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed,
                                             bool &sent)
{
    m_lastQuery.clear();
    try {
        return write(taskId, newTask, taskType, allClosed, sent);
    } catch (const std::exception &e) {
        long number = 0;
        QString description = QString::fromUtf8(e.what());
        if (const auto *p = dynamic_cast<const ProgramError *>(&e)) {
            number = p->Number();
            description = p->Description();
        }
        const QString text =
            ErrorText::ShortWithQuery(m_c.state, number, description, "frmStart.ctInsertTransactions", m_lastQuery);
        modMessaging::ShowError(m_c.state, text, true);
        return false;
    }
}

bool TransactionWriter::write(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed, bool &sent)
{
    const ProgramState &s = m_c.state;
    const CtGridCols &cols = m_c.cols();
    GridArray &rows = m_c.rows();
    allClosed = true;
    const bool existing = m_c.task.taskMode == 1;
    const bool completed = !newTask && !existing && m_c.task.storedTaskStatus == "C";
    int written = 0, leftOut = 0;
    QStringList deleteList, deletePins, leftOutPins;
    NewParcelWriter parcels(m_c);
    for (int r = 0; r < rows.Count(); ++r) {
        const QString ctRole = m_c.text(r, cols.Role);
        if (ctRole == "ROLE" || ctRole == "PS")
            continue;
        QString pin = m_c.text(r, cols.Pin);
        const QString role = ctRole == "CX" ? "B" : ctRole == "CXH" ? "XH" : ctRole;
        const long trans = m_c.number(r, cols.Transaction);
        bool closed = true;
        bool skip = false;
        // Save Edits changes a parcel's state only for a row the clerk changed.
        const bool stateMade =
            !newTask && m_c.storedTransactions.contains({m_c.number(r, cols.ParcelID), trans});
        if (trans == s.addTransTypeID && s.addTransTypeID) {
            if (m_c.text(r, cols.ParcelID).isEmpty()) {
                if (!parcels.ctInsertMasterRecord(r, taskType))
                    return false;
                pin = m_c.text(r, cols.Pin);
                if (m_c.hooks.createBlockFolder)
                    m_c.hooks.createBlockFolder(pin);
            }
        } else if (trans == s.retireTransTypeID && s.retireTransTypeID) {
            if (!existing) {
                const QString status = m_c.text(r, cols.Status);
                if (status == "H" || status.isEmpty() || status == "<Null>") {
                    const qint64 id = m_c.number(r, cols.ParcelID);
                    if (m_c.text(r, cols.Active) != "N" && !stateMade &&
                        !changeState(m_sql.Convert("UPDATE " + m_sql.Quoted(s.tblParcels) + " SET " +
                                                   m_sql.Quoted(s.colActive) + " = 'N', " + m_sql.Quoted(s.colStatus) +
                                                   " = " + (status == "H" ? "'H'" : "NULL") + " WHERE " +
                                                   m_sql.Quoted(s.colParcelID) + "=" + QString::number(id) + " AND (" +
                                                   m_sql.Quoted(s.colActive) + " IS NULL OR " +
                                                   m_sql.Quoted(s.colActive) + " <> 'N')"),
                                     pin, 1))
                        return false;
                    if (taskType.ID == s.retireTaskTypeID && CompletesOpenRetireTrans(QString::number(id))) {
                        skip = true;
                        leftOutPins << pin;
                        ++leftOut;
                    }
                } else {
                    closed = false;
                }
            }
        } else if (trans == s.unretireTransTypeID && s.unretireTransTypeID) {
            if (!existing && !stateMade &&
                !changeState(m_sql.Convert("UPDATE " + m_sql.Quoted(s.tblParcels) + " SET " +
                                           m_sql.Quoted(s.colActive) + " = 'Y' WHERE " + m_sql.Quoted(s.colParcelID) +
                                           "=" + QString::number(m_c.number(r, cols.ParcelID)) + " AND (" +
                                           m_sql.Quoted(s.colActive) + " IS NULL OR " + m_sql.Quoted(s.colActive) +
                                           " <> 'Y')"),
                             pin, 1))
                return false;
        } else if (trans == s.deleteTransTypeID && s.deleteTransTypeID) {
            bool whole = false;
            const qint64 id = m_c.text(r, cols.ParcelID).trimmed().toLongLong(&whole);
            if (!whole)
                throw ProgramError(ErrorNumber::TypeMismatch, "Type mismatch");
            if (!stateMade) {
                deleteList << QString::number(id);
                deletePins << pin;
            }
        }
        if (!skip) {
            ++written;
            const bool writeClosed = closed || completed;
            writeRow(taskId, m_c.text(r, cols.ParcelID), QString::number(trans), pin, role, writeClosed);
            if (!writeClosed)
                allClosed = false;
        }
        if (!existing && !completed && trans == s.addTransTypeID && s.addTransTypeID && role != "XP") {
            // A link row an edit keeps counts as one written.
            const bool linkClosed = m_c.text(r, cols.Status) == "B" && !newTask;
            if (!m_c.keptLinkParcels.contains(m_c.number(r, cols.ParcelID)))
                writeRow(taskId, m_c.text(r, cols.ParcelID), QString::number(s.linkTransTypeID), pin, "L",
                         linkClosed);
            allClosed = false;
        }
    }
    bool deleteTask = false;
    if (taskType.ID == s.retireTaskTypeID && newTask && leftOut > 0) {
        QString text;
        if (leftOut == 1 && written > 0)
            text = "Parcels retired successfully.\r\nThe parcel, " + leftOutPins.first() +
                   ", was not included in this task because it had an open retire transaction from a previous task.";
        else if (leftOut == 1)
            text = "Parcel retired successfully.\r\nA retire task was not created because the selected parcel had an "
                   "open retire transaction from a previous task.";
        else if (written > 0)
            text = "Parcels retired successfully.\r\nThe following parcels were not included in this task because "
                   "they had open retire transactions from previous tasks.\r\n" +
                   leftOutPins.join("\r\n");
        else
            text = "Parcels retired successfully.\r\nA retire task was not created for any of the selected parcels "
                   "because they all had open retire transactions from previous tasks.";
        modMessaging::ShowInfo(m_c.state, text);
        deleteTask = written == 0;
    }
    m_taskRowDeleted = deleteTask;
    if (deleteTask) {
        run(m_sql.Convert("DELETE FROM " + m_sql.Quoted(s.tblTasks) + " WHERE " + m_sql.Quoted(s.colTasksID) + "=" +
                          QString::number(taskId)));
    } else {
        if (m_c.integrationOn() && !deleteList.isEmpty()) {
            sent = true;
            if (newTask)
                m_c.sendTaskToVendors(taskId, 1);
        }
        if (allClosed || existing) {
            run(m_sql.Convert("UPDATE " + m_sql.Quoted(s.tblTasks) + " SET " + m_sql.Quoted(s.colTasksStatus) +
                              "='C' WHERE " + m_sql.Quoted(s.colTasksID) + "=" + QString::number(taskId)));
            if (!existing && m_c.integrationOn() && !deleteList.isEmpty() && newTask)
                m_c.sendTaskToVendors(taskId, 2);
        }
    }
    if (!deleteList.isEmpty() &&
        !changeState(m_sql.Convert("DELETE FROM " + m_sql.Quoted(s.tblParcels) + " WHERE " +
                                   m_sql.Quoted(s.colParcelID) + " IN (" + deleteList.join(',') + ")"),
                     deletePins.join(", "), int(deleteList.size())))
        return false;
    return true;
}

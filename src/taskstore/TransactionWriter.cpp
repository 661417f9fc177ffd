/*
 * Writes a task's transactions from the rows of its grid, makes the parcel change each row asks
 * for and settles the task row. ctInsertTransactions is the way in and turns exceptions into
 * false; write lets writeRows walk the grid, where the outcome of changeParcel decides whether a
 * row is written and whether it is closed. Parcels to delete are only collected on the way and
 * deleted at the very end. Apart from a failed closing of an earlier retire, nothing is taken back
 * here: after false, the changes already made are left to the caller's database transaction.
 */
#include "taskstore/TransactionWriter.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "base/sql/TransactionSavepoint.h"
#include "base/sql/modSQL.h"
#include "base/services/ParcelServices.h"
#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "taskstore/NewParcelWriter.h"
#include "taskstore/TaskCompletion.h"

#include <QSqlQuery>

TransactionWriter::TransactionWriter(TaskCommitContext &context) : m_c(context), m_sql(context.state) {}

// Compares the number of rows changed with `expected`: three parcels to delete of which two are
// still there give 2, a warning and false. The two rows stay changed until the caller's
// transaction is rolled back.
bool TransactionWriter::changeState(const QString &sql, const QVariantList &values, const QString &pins,
                                    int expected)
{
    // The condition in the statement checks the state inside the
    // transaction: another clerk's task on the same parcel changes no row.
    if (m_sql.Change(sql, values) == expected)
        return true;
    modMessaging::ShowWarning(m_c.state,
                              "The parcel " + pins +
                                  " was changed or removed by another task since it was put into this "
                                  "one.\r\nThe task was not written.");
    return false;
}

void TransactionWriter::writeRow(long taskId, const QString &parcelId, const QString &typeId,
                                 const QString &pin, const QString &role, bool closed)
{
    const ProgramState &s = m_c.state;
    // Columns, marks and values are built in step, so the optional closing time is added at the
    // end of all three. A row without it counts as open.
    QString columns = "{colTransactionsTaskID},{colTransactionsMasterID},{colTransactionsTypeID},"
                      "{colTransactionsPIN},{colTransactionsRole},{colTransactionsUserCloseID}";
    QString marks = "?,?,?,?,?,?";
    QVariantList values{
        qlonglong(taskId),         parcelId.trimmed().toLongLong(), typeId.trimmed().toLongLong(), pin, role,
        qlonglong(s.currentUserID)};
    if (closed) {
        columns += ",{colTransactionsTimeClose}";
        marks += ",?";
        values << m_c.taskTime();
    }
    const QString insert = "INSERT INTO {tblTransactions} (" + columns + ") VALUES (" + marks + ")";
    m_c.rerun(m_sql, m_sql.Statement(insert), values);
}

// True means that an earlier open retire of the parcel was closed, so the caller writes no second
// one. An exception is reported here and does not reach the caller.
bool TransactionWriter::CompletesOpenRetireTrans(const QString &parcelId)
{
    TaskCompletion completion(m_c.state);
    QList<long> completed;
    QList<long> closedOf;
    bool closed = false;
    bool undone = false;
    try {
        // A failure part way takes back what it closed, so that the parcel
        // stays in the task with its earlier retire as it was; the commit
        // goes on.
        TransactionSavepoint savepoint(m_c.state, QStringLiteral("retire_close"));
        undone = savepoint.IsSet();
        closed = completion.CloseOpenTransactions(m_c.state.retireTransTypeID,
                                                  parcelId.trimmed().toLongLong(), completed, &closedOf);
        savepoint.Release();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_c.state, e, ErrorText::Kind::Function, "frmStart.CompletesOpenRetireTrans");
        // The savepoint has left its scope by now. If it was set, the closings are undone and the
        // results must be emptied to match; if not, whatever was closed stays, and its tasks are
        // still noted and announced below.
        if (undone) {
            closed = false;
            completed.clear();
            closedOf.clear();
        }
    }
    // Each task that had a transaction closed is noted as written, also when other open
    // transactions keep it from being completed.
    for (long id : closedOf)
        m_c.writtenTasks.insert(id);
    if (m_c.integrationOn())
        for (long id : completed)
            m_c.sendTaskToVendors(id, 2);
    return closed;
}

// False stands for an exception as well as for a refused change. allClosed then covers only the
// rows reached before the stop.
bool TransactionWriter::ctInsertTransactions(long taskId, bool newTask, const clsTaskType &taskType,
                                             bool &allClosed, bool &sent)
{
    try {
        return write(taskId, newTask, taskType, allClosed, sent);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_c.state, e, "frmStart.ctInsertTransactions",
                              {.form = ErrorBoundary::Form::ShortWithQuery});
        return false;
    }
}

// writeRows skips the surviving parent's row, so a surviving parcel is stored once, from its child
// row, under the role Both. Roles not named here are stored as the grid has them.
QString TransactionWriter::StoredRole(const QString &ctRole)
{
    if (ctRole == CtRowRole::SurvivingChild)
        return Code(TransactionRole::Both);
    if (ctRole == CtRowRole::CondoChild)
        return Code(TransactionRole::CondoHeader);
    return ctRole;
}

// Expects at least one pin, which write checks. The text depends on whether one or several parcels
// were left out and whether anything was written: three left out with two written lists the three
// pins, while one left out with none written says that no task was created.
QString TransactionWriter::RetiredMessage(const QStringList &leftOutPins, int written)
{
    const qsizetype leftOut = leftOutPins.size();
    if (leftOut == 1 && written > 0)
        return "Parcels retired successfully.\r\nThe parcel, " + leftOutPins.first() +
               ", was not included in this task because it had an open retire transaction from a previous "
               "task.";
    if (leftOut == 1)
        return "Parcel retired successfully.\r\nA retire task was not created because the selected parcel "
               "had an "
               "open retire transaction from a previous task.";
    if (written > 0)
        return "Parcels retired successfully.\r\nThe following parcels were not included in this task "
               "because "
               "they had open retire transactions from previous tasks.\r\n" +
               leftOutPins.join("\r\n");
    return "Parcels retired successfully.\r\nA retire task was not created for any of the selected parcels "
           "because they all had open retire transactions from previous tasks.";
}

bool TransactionWriter::retireParcel(qint64 id, const QString &status, const QString &pin)
{
    const QString retired(Code(ParcelActive::No));
    // A parcel-fabric retirement keeps its status; any other clears it.
    const QVariant kept =
        status == ParcelStatus::Historical ? QVariant(status) : QVariant(QMetaType::fromType<QString>());
    // A comparison with null is never true in SQL, so without the IS NULL part a parcel whose
    // active column is empty would not be changed. A parcel retired in the meantime matches no
    // row, and changeState refuses it.
    return changeState(m_sql.Statement("UPDATE {tblParcels} SET {colActive} = ?, {colStatus} = ?"
                                       " WHERE {colParcelID}=?"
                                       " AND ({colActive} IS NULL OR {colActive} <> ?)"),
                       {retired, kept, id, retired}, pin, 1) &&
           written(id);
}

// Returns true so that it can end an && chain, where it is reached only after the change has
// succeeded.
bool TransactionWriter::written(qint64 id)
{
    m_c.writtenParcels.insert(long(id));
    return true;
}

// The mirror of retireParcel with the same guard, except that the status column is left as it is.
bool TransactionWriter::unretireParcel(qint64 id, const QString &pin)
{
    const QString activeAgain(Code(ParcelActive::Yes));
    return changeState(m_sql.Statement("UPDATE {tblParcels} SET {colActive} = ?"
                                       " WHERE {colParcelID}=?"
                                       " AND ({colActive} IS NULL OR {colActive} <> ?)"),
                       {activeAgain, id, activeAgain}, pin, 1) &&
           written(id);
}

// The ids must be distinct and at least one: 7 given twice would expect two rows where one can be
// deleted, and the whole call would be refused.
bool TransactionWriter::deleteParcels(const QStringList &ids, const QStringList &pins)
{
    if (!changeState(m_sql.Convert(m_sql.Filled("DELETE FROM {tblParcels} WHERE {colParcelID} IN (") +
                                   ProjectSql::IdList(ids) + ")"),
                     {}, pins.join(", "), int(ids.size())))
        return false;
    for (const QString &id : ids)
        written(id.toLongLong());
    return true;
}

void TransactionWriter::deleteTaskRow(long taskId)
{
    m_sql.Change(m_sql.Statement("DELETE FROM {tblTasks} WHERE {colTasksID}=?"), {qlonglong(taskId)});
}

void TransactionWriter::completeTask(long taskId)
{
    const QString update = m_sql.Statement("UPDATE {tblTasks} SET {colTasksStatus}=? WHERE {colTasksID}=?");
    m_sql.Change(update, {QString(Code(TaskStatus::Completed)), qlonglong(taskId)});
    TaskCompletion::CheckStatusTaken(m_c.state, taskId, QString(Code(TaskStatus::Completed)), update);
}

// Closed and Open have the row written with or without a closing time, LeftOut writes nothing for
// it and Failed ends the whole write. A transaction type not handled here, or an added parcel that
// already has an id, changes no parcel and gives Closed. `pin` is replaced when a new parcel is
// inserted.
TransactionWriter::RowOutcome TransactionWriter::changeParcel(int r, const clsTaskType &taskType,
                                                              bool newTask, QString &pin, Progress &progress,
                                                              NewParcelWriter &parcels)
{
    const ProgramState &s = m_c.state;
    const CtGridCols &cols = m_c.cols();
    const bool existing = m_c.task.taskMode == TaskMode::AddExisting;
    // The pair has to match: a stored parcel that now has another transaction counts as changed.
    const long trans = m_c.number(r, cols.Transaction);
    // Save Edits changes a parcel's state only for a row the clerk changed.
    const bool stateMade = !newTask && m_c.storedTransactions.contains({m_c.number(r, cols.ParcelID), trans});
    // A type id of 0 counts as not set; without the second test a row whose transaction is 0 would
    // match it.
    if (trans == s.addTransTypeID && s.addTransTypeID) {
        if (m_c.text(r, cols.ParcelID).isEmpty()) {
            if (!parcels.ctInsertMasterRecord(r, taskType))
                return RowOutcome::Failed;
            // Read again after the insert, so that the folder and the transaction get the pin the
            // grid holds then.
            pin = m_c.text(r, cols.Pin);
            if (m_c.peers.parcels)
                m_c.peers.parcels->CreateBlockFolder(pin);
        }
    } else if (trans == s.retireTransTypeID && s.retireTransTypeID) {
        // When existing parcels are added to a task, the retire is only recorded; the parcel
        // itself stays as it is.
        if (existing)
            return RowOutcome::Closed;
        const QString status = m_c.text(r, cols.Status);
        // A parcel with any other status is not retired yet: its transaction is written open,
        // which also keeps a new task open.
        if (!(status == "H" || status.isEmpty() || status == NullText))
            return RowOutcome::Open;
        const qint64 id = m_c.number(r, cols.ParcelID);
        if (m_c.text(r, cols.Active) != "N" && !stateMade && !retireParcel(id, status, pin))
            return RowOutcome::Failed;
        // The parcel is retired by this point. LeftOut only spares this task a transaction,
        // because the earlier one has just been closed in its place. In other kinds of task the
        // row is written regardless.
        if (taskType.ID == s.retireTaskTypeID && CompletesOpenRetireTrans(QString::number(id))) {
            progress.leftOutPins << pin;
            return RowOutcome::LeftOut;
        }
    } else if (trans == s.unretireTransTypeID && s.unretireTransTypeID) {
        // A parcel active already is passed over, as a retire passes over
        // one retired already.
        const bool active = m_c.text(r, cols.Active) == Code(ParcelActive::Yes);
        if (!existing && !stateMade && !active && !unretireParcel(m_c.number(r, cols.ParcelID), pin))
            return RowOutcome::Failed;
    } else if (trans == s.deleteTransTypeID && s.deleteTransTypeID) {
        bool whole = false;
        // Text that is no whole number would convert to 0 without notice, so it is tested; the
        // exception ends the write through ctInsertTransactions.
        const qint64 id = m_c.text(r, cols.ParcelID).trimmed().toLongLong(&whole);
        if (!whole)
            throw ProgramError(ErrorNumber::TypeMismatch);
        if (!stateMade) {
            // Only collected here: write deletes all of them in one statement once every row is
            // written.
            progress.deleteIds << QString::number(id);
            progress.deletePins << pin;
        }
    }
    return RowOutcome::Closed;
}

bool TransactionWriter::writeRows(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed,
                                  Progress &progress)
{
    const ProgramState &s = m_c.state;
    const CtGridCols &cols = m_c.cols();
    GridArray &rows = m_c.rows();
    const bool existing = m_c.task.taskMode == TaskMode::AddExisting;
    // Saving edits to a task already completed writes its rows closed, even where changeParcel
    // answers Open, so the task stays completed.
    const bool completed = !newTask && !existing && m_c.task.storedTaskStatus == TaskStatus::Completed;
    NewParcelWriter parcels(m_c);
    for (int r = 0; r < rows.Count(); ++r) {
        const QString ctRole = m_c.text(r, cols.Role);
        if (ctRole == CtRowRole::Header || ctRole == CtRowRole::SurvivingParent)
            continue;
        QString pin = m_c.text(r, cols.Pin);
        const QString role = StoredRole(ctRole);
        const long trans = m_c.number(r, cols.Transaction);
        // A new task has no stored members, so the lookup is skipped and the iterator stands at
        // the end. Otherwise the key is the grid row, and a true value means that the stored
        // transaction is still open.
        const auto unchanged = newTask ? m_c.unchangedMembers.constEnd() : m_c.unchangedMembers.constFind(r);
        if (unchanged != m_c.unchangedMembers.constEnd()) {
            // A member the edit keeps as it was stored, open or closed.
            ++progress.written;
            if (unchanged.value())
                allClosed = false;
        }
        // A kept member is passed off as LeftOut so that neither its parcel nor its transaction is
        // touched; it was already counted above.
        const RowOutcome outcome = unchanged != m_c.unchangedMembers.constEnd()
                                       ? RowOutcome::LeftOut
                                       : changeParcel(r, taskType, newTask, pin, progress, parcels);
        if (outcome == RowOutcome::Failed)
            return false;
        if (outcome != RowOutcome::LeftOut) {
            ++progress.written;
            const bool writeClosed = outcome == RowOutcome::Closed || completed;
            writeRow(taskId, m_c.text(r, cols.ParcelID), QString::number(trans), pin, role, writeClosed);
            if (!writeClosed)
                allClosed = false;
        }
        // An added parcel gets a second transaction for its link, unless its role is Pivot. A new
        // task with one added parcel thus writes two rows, the add closed and the link open, and
        // allClosed becomes false, so write does not complete the task.
        if (!existing && !completed && trans == s.addTransTypeID && s.addTransTypeID &&
            role != TransactionRole::Pivot) {
            // A link row an edit keeps counts as one written.
            const bool linkClosed = m_c.text(r, cols.Status) == ParcelStatus::AlsoLinked && !newTask;
            // An edit does not write a link row again for a parcel whose link is kept.
            if (!m_c.keptLinkParcels.contains(m_c.number(r, cols.ParcelID)))
                writeRow(taskId, m_c.text(r, cols.ParcelID), QString::number(s.linkTransTypeID), pin,
                         Code(TransactionRole::Link), linkClosed);
            allClosed = false;
        }
    }
    return true;
}

bool TransactionWriter::write(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed,
                              bool &sent)
{
    const ProgramState &s = m_c.state;
    const bool existing = m_c.task.taskMode == TaskMode::AddExisting;
    // Starts as true and is only ever lowered while the rows are written.
    allClosed = true;
    Progress progress;
    if (!writeRows(taskId, newTask, taskType, allClosed, progress))
        return false;
    bool deleteTask = false;
    // If both of two parcels had open retires, nothing is written and the task row, which exists
    // already, is removed again. If one of them was written, the message names the other and the
    // task stays.
    if (taskType.ID == s.retireTaskTypeID && newTask && !progress.leftOutPins.isEmpty()) {
        modMessaging::ShowInfo(m_c.state, RetiredMessage(progress.leftOutPins, progress.written));
        deleteTask = progress.written == 0;
    }
    m_taskRowDeleted = deleteTask;
    if (deleteTask) {
        deleteTaskRow(taskId);
    } else {
        const bool deletes = !progress.deleteIds.isEmpty();
        // These calls come before deleteParcels, while the parcel rows still exist. A new task is
        // sent with 1 here and with 2 only after completeTask below.
        if (m_c.integrationOn() && deletes) {
            sent = true;
            if (newTask)
                m_c.sendTaskToVendors(taskId, 1);
        }
        // Adding existing parcels completes the task whatever allClosed says.
        if (allClosed || existing) {
            completeTask(taskId);
            if (!existing && m_c.integrationOn() && deletes && newTask)
                m_c.sendTaskToVendors(taskId, 2);
        }
    }
    // Deletion comes last because the rows above still refer to the parcels; if one of them is
    // gone already, the result of the whole write is false.
    return progress.deleteIds.isEmpty() || deleteParcels(progress.deleteIds, progress.deletePins);
}

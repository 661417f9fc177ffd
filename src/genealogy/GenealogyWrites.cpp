/*
 * Writes the genealogy's changes to tasks, their members and attachments. The commands that return
 * a list of changes open a TransactionGuard and, when the caller passes the data as it was read,
 * hold the row and compare it with the present one. Differences come back as lines and the command
 * stops before its own changes; an empty list means that it went through to the commit. The write
 * is announced only after the commit. AddTransaction opens no guard and runs here inside that of
 * EditTaskMembers, while UpdateTaskSummary is a single statement without one.
 */
#include "genealogy/GenealogyWrites.h"

#include "platform/fields/DateText.h"

#include "genealogy/GenealogyQueries.h"
#include "base/state/ProgramState.h"
#include "base/sql/HeldRow.h"
#include "base/sql/TaskAsRead.h"
#include "base/sql/ProjectSql.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString roleText(long code)
{
    // Codes outside 1 to 4, 0 among them, give the empty role.
    switch (code) {
    case 1:
        return Code(TransactionRole::Parent);
    case 2:
        return Code(TransactionRole::Child);
    case 3:
        return Code(TransactionRole::Both);
    case 4:
        return Code(TransactionRole::CondoHeader);
    default:
        return QStringLiteral(""); // written as the empty text, not null
    }
}

// A save that found no row to change: the row was deleted in the meantime
// (by another user), and nothing was written.
void requireRow(int changed, const QString &what, qint64 id, const QString &table, const QString &sql)
{
    if (changed <= 0)
        throw HeldRow::Gone(what, id, table, sql);
}

} // namespace

// Spaces around the number are allowed, but empty text, "12.5" or a number beyond 64 bits throws a
// type mismatch instead of passing for 0.
qint64 GenealogyWrites::WholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ProgramError::With(ErrorNumber::TypeMismatch, "\"" + text + "\" is not a whole number");
    return value;
}

QVariant GenealogyWrites::dateTimeValue(const QDateTime &when) const
{
    if (!when.isValid())
        throw ProgramError::With(ErrorNumber::TypeMismatch, "the date and time are not valid");
    return ProjectSql(m_state).DateValue(when);
}

QVariant GenealogyWrites::attachmentDate(const QVariantMap &record) const
{
    const QString text = record.value("AttachDate").toString();
    // As the attachment dialog gives it (the window's date form), or as
    // stored.
    const QDateTime when = DateText::ReadShown(text);
    if (!when.isValid())
        throw ProgramError::With(ErrorNumber::TypeMismatch, "\"" + text + "\" is not a date");
    return dateTimeValue(when);
}

// Adds a transaction row to the task for each listed parcel that is found. A row is left open,
// with a NULL closing time, while its change to the parcel is still to be made; otherwise it is
// written as already closed. The rows stand or fall with the caller's transaction.
void GenealogyWrites::AddTransaction(qint64 taskId, qint64 transTypeId, const QList<qint64> &masterIds,
                                     long roleCode)
{
    const ProjectSql project(m_state);
    const ProgramState &s = m_state;
    // One closing time is taken for the whole call, so rows closed together carry the same one.
    const QVariant closed = dateTimeValue(QDateTime::currentDateTime());
    const QString role = roleText(roleCode);
    const QString read =
        project.Statement("SELECT {colPin},{colStatus},{colActive} FROM {tblParcels} WHERE {colParcelID}=?");
    const QString insert = "INSERT INTO {tblTransactions} ({colTransactionsTaskID},{colTransactionsMasterID},"
                           "{colTransactionsTypeID},{colTransactionsRole},{colTransactionsPIN},"
                           "{colTransactionsUserCloseID},{colTransactionsTimeClose}) VALUES (?,?,?,?,?,?,";
    const QString insertOpen = project.Statement(insert + "NULL)");
    const QString insertClosed = project.Statement(insert + "?)");
    for (qint64 id : masterIds) {
        QString pin, status, active;
        {
            // The query lives only in this block, so it is finished before the inserts run. A
            // parcel that is not found is skipped without an error.
            QSqlQuery parcel = project.Select(read, {id});
            if (!QueryRows::Next(parcel))
                continue;
            pin = s.sqlDialect->PinToText(parcel.value(0));
            status = s.sqlDialect->VariantToText(parcel.value(1));
            active = s.sqlDialect->VariantToText(parcel.value(2));
        }
        // Retiring a parcel whose active text is "Y" stays open; one already at "N" has nothing
        // left to retire and is closed at once. Unretiring mirrors this, and other transaction
        // types are closed at once.
        const bool pending = (transTypeId == s.retireTransTypeID && active != "N") ||
                             (transTypeId == s.unretireTransTypeID && active != "Y");
        if (pending)
            project.Change(insertOpen, {taskId, id, transTypeId, role, pin, qint64(s.currentUserID)});
        else
            project.Change(insertClosed,
                           {taskId, id, transTypeId, role, pin, qint64(s.currentUserID), closed});
        // An active parcel without a status gets a second, open row of the link type besides the
        // one above; RemoveMember looks for a link when the parcel leaves the task.
        if (transTypeId == s.addTransTypeID && active == "Y" && status.isEmpty())
            project.Change(insertOpen, {taskId, id, qint64(s.linkTransTypeID),
                                        QString(Code(TransactionRole::Link)), pin, qint64(s.currentUserID)});
    }
}

// Brings the task's members in line with the selection, which is the transaction type followed by
// parcel ids. With "7,12,15" and the members 12 and 20, type 7 is used, 20 is removed, 12 is left
// as it is and 15 is added. A member in disabledIds is kept even when it is not selected.
QStringList GenealogyWrites::EditTaskMembers(qint64 taskId, const QString &selection, long roleCode,
                                             const QStringList &memberIds, const QStringList &disabledIds,
                                             const TaskAsRead &asRead)
{
    QStringList items = selection.split(',');
    // split gives at least one item even for empty text, so takeFirst is valid; WholeNumber then
    // refuses the empty type.
    const qint64 transTypeId = WholeNumber(items.takeFirst());
    // Writing the numbers back as text drops spaces and leading zeros, so " 012" matches the
    // member "12" in the comparisons below.
    QStringList selected;
    for (const QString &item : items)
        if (!item.isEmpty())
            selected << QString::number(WholeNumber(item));
    const ProjectSql project(m_state);
    const QString remove = project.Statement(
        "DELETE FROM {tblTransactions} WHERE {colTransactionsTaskID}=? AND {colTransactionsMasterID}=?");
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    HeldRow::Task(m_state, taskId);
    if (asRead.IsRead()) {
        const QStringList changes = asRead.MemberChangesIn(TaskAsRead::Of(m_state, taskId));
        if (!changes.isEmpty())
            return changes;
    }
    // The statement matches task and parcel, not a single transaction, so a removed member's link
    // row goes with it.
    for (const QString &member : memberIds)
        if (!selected.contains(member) && !disabledIds.contains(member))
            project.Change(remove, {taskId, WholeNumber(member)});
    QList<qint64> added;
    for (const QString &id : selected)
        if (!memberIds.contains(id))
            added << id.toLongLong();
    AddTransaction(taskId, transTypeId, added, roleCode);
    guard.Commit();
    announce(true, taskId, QStringLiteral("Edit Task Members"));
    return {};
}

// The statement takes one bound value, the id. The count of deleted rows is returned so that
// DeleteTask can tell whether its task was there.
int GenealogyWrites::deleteRows(const QString &statementText, qint64 id)
{
    const ProjectSql project(m_state);
    return project.Change(project.Statement(statementText), {id});
}

QStringList GenealogyWrites::RemoveMember(qint64 taskId, qint64 transId, qint64 masterId,
                                          const TaskAsRead &asRead)
{
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    HeldRow::Task(m_state, taskId);
    if (asRead.IsRead()) {
        const QStringList changes = asRead.MemberChangesIn(TaskAsRead::Of(m_state, taskId), masterId);
        if (!changes.isEmpty())
            return changes;
    }
    deleteRows("DELETE FROM {tblTransactions} WHERE {colTransactionsID} = ?", transId);
    // -1 means that the parcel has no link row in the task.
    const qint64 link = GenealogyQueries::GetLinkTransID(m_state, taskId, masterId);
    if (link != -1)
        deleteRows("DELETE FROM {tblTransactions} WHERE {colTransactionsID} = ?", link);
    guard.Commit();
    announce(true, taskId, QStringLiteral("Remove Parcel From Task"));
    return {};
}

// Deletes the task row first, since its count shows whether the task still exists; a count of 0
// throws before members or attachments are touched. These go in the same transaction, so that no
// rows are left pointing to a deleted task.
QStringList GenealogyWrites::DeleteTask(qint64 taskId, const TaskAsRead &asRead)
{
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    if (asRead.IsRead()) {
        // Held first, so nobody changes it between the look and the delete.
        HeldRow::Task(m_state, taskId);
        const QStringList changes = asRead.ChangesIn(TaskAsRead::Of(m_state, taskId));
        if (!changes.isEmpty())
            return changes;
    }
    // A task another clerk deleted already is told, not deleted again.
    const QString tasks = QStringLiteral("DELETE FROM {tblTasks} WHERE {colTasksID} = ?");
    requireRow(deleteRows(tasks, taskId), "task", taskId, m_state.tblTasks,
               ProjectSql(m_state).Statement(tasks));
    deleteRows("DELETE FROM {tblTransactions} WHERE {colTransactionsTaskID} = ?", taskId);
    deleteRows("DELETE FROM {tblAttachments} WHERE {colAttachmentsTaskID} = ?", taskId);
    guard.Commit();
    announce(true, taskId, QStringLiteral("Delete Task"));
    return {};
}

void GenealogyWrites::AddAttachment(bool ownerIsTask, qint64 ownerId, const QVariantMap &record)
{
    const ProjectSql project(m_state);
    // The owner's kind picks the column that gets the id; the other owner column is not filled,
    // and attachmentOwner later tells the kind by that.
    const QString sql = project.Statement(
        QStringLiteral("INSERT INTO {tblAttachments} ({colAttachmentsName},") +
        (ownerIsTask ? "{colAttachmentsTaskID}" : "{colAttachmentsMasterID}") +
        ",{colAttachmentsDateAttached},{colAttachmentsTypeID},{colAttachmentsImage}) VALUES (?,?,?,?,?)");
    // Refused inside another command's transaction rather than joining it.
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    if (ownerIsTask)
        HeldRow::Task(m_state, ownerId);
    else
        HeldRow::Parcel(m_state, ownerId);
    project.Change(sql, {record.value("AttachName").toString(), ownerId, attachmentDate(record),
                         WholeNumber(record.value("AttachTypeID").toString()),
                         record.value("AttachPath").toString()});
    guard.Commit();
    announce(ownerIsTask, ownerId, QStringLiteral("Add Attachment"));
}

QStringList GenealogyWrites::UpdateAttachment(qint64 attachmentId, const QVariantMap &record,
                                              const TaskAsRead::Row &asRead)
{
    const ProjectSql project(m_state);
    const QString sql = project.Statement("UPDATE {tblAttachments} SET {colAttachmentsName}=?,"
                                          "{colAttachmentsDateAttached}=?,{colAttachmentsImage}=?,"
                                          "{colAttachmentsTypeID}=? WHERE {colAttachmentsID}=?");
    // The owner, to announce the write, is read before the transaction takes
    // its locks.
    const auto [ownerIsTask, ownerId] = attachmentOwner(attachmentId);
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    if (const QStringList changes = attachmentChanges(attachmentId, asRead); !changes.isEmpty())
        return changes;
    const int changed =
        project.Change(sql, {record.value("AttachName").toString(), attachmentDate(record),
                             record.value("AttachPath").toString(),
                             WholeNumber(record.value("AttachTypeID").toString()), attachmentId});
    if (!HeldRow::Found(m_state, changed, "{tblAttachments}", "{colAttachmentsID}", attachmentId))
        throw HeldRow::Gone("attachment", attachmentId, m_state.tblAttachments, sql);
    guard.Commit();
    announce(ownerIsTask, ownerId, QStringLiteral("Edit Attachment"));
    return {};
}

QStringList GenealogyWrites::RemoveAttachment(qint64 attachmentId, const TaskAsRead::Row &asRead)
{
    // Read before the delete, because the row can no longer name its owner once it is gone.
    const auto [ownerIsTask, ownerId] = attachmentOwner(attachmentId);
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    if (const QStringList changes = attachmentChanges(attachmentId, asRead); !changes.isEmpty())
        return changes;
    deleteRows("DELETE FROM {tblAttachments} WHERE {colAttachmentsID} = ?", attachmentId);
    guard.Commit();
    announce(ownerIsTask, ownerId, QStringLiteral("Remove Attachment"));
    return {};
}

// An attachment that is not there gives an empty row, which attachmentChanges takes as nothing to
// compare.
TaskAsRead::Row GenealogyWrites::AttachmentAsRead(qint64 attachmentId) const
{
    const ProjectSql project(m_state);
    QSqlQuery read = project.Select(
        project.Statement("SELECT * FROM {tblAttachments} WHERE {colAttachmentsID}=?"), {attachmentId});
    return QueryRows::Next(read) ? TaskAsRead::RowOf(m_state, read.record()) : TaskAsRead::Row();
}

QStringList GenealogyWrites::attachmentChanges(qint64 attachmentId, const TaskAsRead::Row &asRead) const
{
    // A caller that passes no earlier row gets neither the comparison nor the hold.
    if (asRead.isEmpty())
        return {};
    // Held first (a column set to itself): nobody changes it between the
    // look and the write.
    const ProjectSql project(m_state);
    project.Change(project.Statement("UPDATE {tblAttachments} SET {colAttachmentsName}={colAttachmentsName}"
                                     " WHERE {colAttachmentsID}=?"),
                   {attachmentId});
    const TaskAsRead::Row now = AttachmentAsRead(attachmentId);
    // One gone is told as before, by the write that does not find it.
    if (now.isEmpty())
        return {};
    QStringList lines;
    // Goes through the columns of the earlier row and compares them as text. If a name was "Plat
    // A" and has become "Plat B", the line gives the column and: is now "Plat B". A null is shown
    // as empty quotes.
    for (auto it = asRead.cbegin(); it != asRead.cend(); ++it)
        if (now.value(it.key()) != it.value())
            lines << it.key() + " is now \"" +
                         (now.value(it.key()) == NullText ? QString() : now.value(it.key())) + "\"";
    return lines;
}

// Gives true and the task's id, or false and the parcel's. The task wins when both columns are
// filled, and a missing attachment gives the id 0, for which announce does nothing.
std::pair<bool, qint64> GenealogyWrites::attachmentOwner(qint64 attachmentId) const
{
    const ProjectSql project(m_state);
    QSqlQuery owner = project.Select(
        project.Statement("SELECT {colAttachmentsTaskID},{colAttachmentsMasterID} FROM {tblAttachments}"
                          " WHERE {colAttachmentsID}=?"),
        {attachmentId});
    if (!QueryRows::Next(owner))
        return {true, 0};
    if (!owner.value(0).isNull())
        return {true, owner.value(0).toLongLong()};
    return {false, owner.value(1).toLongLong()};
}

void GenealogyWrites::announce(bool task, qint64 id, const QString &command) const
{
    // Announcing is optional: without a registerWrites object, or with an id of 0 or less, the
    // call does nothing.
    if (!m_state.registerWrites || id <= 0)
        return;
    if (task)
        m_state.registerWrites->AnnounceTasks({long(id)}, command, m_writer);
    else
        m_state.registerWrites->AnnounceParcels({long(id)}, command, m_writer);
}

// The time is converted before the statement runs, so an invalid one throws with the task
// unchanged. A task that is not found throws as gone, and only a save that worked is announced.
void GenealogyWrites::UpdateTaskSummary(qint64 taskId, const QDateTime &timeOpen, qint64 userId)
{
    const ProjectSql project(m_state);
    const QString sql = project.Statement(
        "UPDATE {tblTasks} SET {colTasksTimeOpen} = ?, {colTasksUserOpen} = ? WHERE {colTasksID} = ?");
    if (!HeldRow::Found(m_state, project.Change(sql, {dateTimeValue(timeOpen), userId, taskId}), "{tblTasks}",
                        "{colTasksID}", taskId))
        throw HeldRow::Gone("task", taskId, m_state.tblTasks, sql);
    announce(true, taskId, QStringLiteral("Save Task Summary"));
}

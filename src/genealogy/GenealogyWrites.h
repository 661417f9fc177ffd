#pragma once

// What the genealogy page writes: members added to and removed from a task,
// a task deleted, attachments of a parcel or a task, and a task's opening
// time and user. Work that belongs together runs in one database
// transaction; values are bound and ids are whole numbers. Failures throw
// (DatabaseError with the statement, ProgramError for unusable input) and
// leave the tables as they were.

#include "base/sql/TaskAsRead.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <utility>

struct ProgramState;

// Each write that commits is announced to the register's holders
// (state.registerWrites): the task it wrote, or the parcel whose attachment
// it wrote, with writer as the writer.
class GenealogyWrites {
public:
    explicit GenealogyWrites(ProgramState &state, const void *writer = nullptr)
        : m_state(state), m_writer(writer)
    {
    }

    // frmStart.gnAddTransaction: one row per parcel of the task, role by
    // code (1 "P", 2 "C", 3 "B", 4 "XH", else empty), closed now unless it
    // is a retirement of a parcel not yet retired or an un-retirement of a
    // parcel not yet active; an ADD of an active parcel without link status
    // also gets its open link row ("L"). Parcels without a row are skipped.
    // Runs inside the caller's transaction.
    void AddTransaction(qint64 taskId, qint64 transTypeId, const QList<qint64> &masterIds, long roleCode);
    // frmStart.gnEditTaskTransactions' writes, in one transaction: every
    // row of the members no longer selected is deleted (but those of the
    // disabled members, which the dialog could not change), and the newly
    // selected parcels are added. selection is the pick list's answer: the
    // transaction type id, then the ticked parcel ids, joined by ",".
    // Given the task as the page read it before the pick list, a task whose
    // members changed since is left as it is: gives what changed, empty when
    // the edit was written.
    QStringList EditTaskMembers(qint64 taskId, const QString &selection, long roleCode,
                                const QStringList &memberIds, const QStringList &disabledIds,
                                const TaskAsRead &asRead = {});
    // Removes a member from a task: its own row and its link row, together.
    // Given the task as read before the question, a member whose rows
    // changed since is left: gives what changed.
    QStringList RemoveMember(qint64 taskId, qint64 transId, qint64 masterId, const TaskAsRead &asRead = {});
    // Deletes the task's Tasks, Transactions and Attachments rows together;
    // a task whose row is gone already throws DatabaseError 3021. Given the
    // task as the page read it, a task changed since (a member, an
    // attachment, a closed link row, its date) is left as it is: gives what
    // changed, empty when the task was deleted.
    QStringList DeleteTask(qint64 taskId, const TaskAsRead &asRead = {});

    // Attachments; the record holds "AttachName", "AttachTypeID",
    // "AttachDate" (as the window shows a date) and "AttachPath".
    void AddAttachment(bool ownerIsTask, qint64 ownerId, const QVariantMap &record);
    // Given the attachment's row as read before the dialog or question
    // (AttachmentAsRead), one changed since is left as it is: gives what
    // changed, empty when written.
    QStringList UpdateAttachment(qint64 attachmentId, const QVariantMap &record,
                                 const TaskAsRead::Row &asRead = {});
    QStringList RemoveAttachment(qint64 attachmentId, const TaskAsRead::Row &asRead = {});
    // The attachment's row as it stands; empty when it is gone.
    TaskAsRead::Row AttachmentAsRead(qint64 attachmentId) const;

    // The task's opening time and opening user. An update, of the task or of
    // an attachment, that finds its row gone throws DatabaseError 3021, and
    // so do the member edits and a new attachment when its task or parcel is
    // gone: nothing is written for a row another clerk deleted.
    void UpdateTaskSummary(qint64 taskId, const QDateTime &timeOpen, qint64 userId);

    // The whole number a text holds; throws ProgramError 13 for any other
    // text.
    static qint64 WholeNumber(const QString &text);

private:
    QVariant dateTimeValue(const QDateTime &when) const;
    QVariant attachmentDate(const QVariantMap &record) const;
    // Runs a one-value DELETE (placeholders for the configured names); the
    // number of rows deleted.
    int deleteRows(const QString &statementText, qint64 id);
    // The owner of an attachment: its task (true) or its parcel, and the id.
    std::pair<bool, qint64> attachmentOwner(qint64 attachmentId) const;
    void announce(bool task, qint64 id, const QString &command) const;
    // Inside the caller's transaction: the attachment held and read again,
    // and what changed against `asRead` ("Name is now \"...\""), one line a
    // column.
    QStringList attachmentChanges(qint64 attachmentId, const TaskAsRead::Row &asRead) const;

    ProgramState &m_state;
    const void *m_writer = nullptr;
};

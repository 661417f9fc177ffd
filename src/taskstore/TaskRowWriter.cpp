/*
 * Writes the parcel-independent rows of a composed task and tests beforehand that its attachments
 * can be stored. The task and its settings come from the shared commit context, and the id that
 * ctInsertTask returns is what ctInsertAttachments needs for its rows. Exceptions in the two
 * writing methods stop there: they are reported and become -1 or false, so the caller must look at
 * the result before it goes on.
 */
#include "taskstore/TaskRowWriter.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/modGlobals.h"
#include "base/errors/modMessaging.h"
#include "base/sql/modSQL.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

TaskRowWriter::TaskRowWriter(TaskCommitContext &context) : m_c(context), m_sql(context.state) {}

long TaskRowWriter::ctInsertTask(const clsTaskType &taskType)
{
    ProgramState &s = m_c.state;
    try {
        const QString guid = modGlobals::NewGuidString();
        // The GUID is the only key by which the new row is found again, so an empty one stops the
        // work before anything is inserted.
        if (guid.isEmpty())
            throw ProgramError::With(ErrorNumber::InvalidProcedureCall, "no GUID for the new task");
        m_sql.Change(m_sql.Statement("INSERT INTO {tblTasks} ({colTasksUserOpen},{colTasksType},"
                                     "{colTasksTimeOpen},{colTasksGenesis},{colTasksGUID},{colTasksIsNumber},"
                                     "{colTasksStatus}) VALUES (?,?,?,'Brenvik',?,0,?)"),
                     {qlonglong(s.currentUserID), qlonglong(taskType.ID), m_c.taskTime(), guid,
                      QString(Code(TaskStatus::Open))});
        // The id is looked up by the GUID just written, so the lookup does not depend on which row
        // was inserted last.
        const QString readBack =
            m_sql.Statement("SELECT {colTasksID} FROM {tblTasks} WHERE {colTasksGUID}=?");
        QSqlQuery read = m_sql.Select(readBack, {guid});
        // A row written and not found again fails the commit with a word.
        if (!QueryRows::Next(read))
            throw DatabaseError(ErrorNumber::InsertFailed,
                                "Unable to retrieve record ID following successful insertion.", readBack);
        return s.sqlDialect->VariantToText(read.value(0)).toLong();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(s, e, ErrorText::Kind::Function, "frmStart.ctInsertTask");
        return -1;
    }
}

bool TaskRowWriter::AttachmentsFit()
{
    const ProgramState &s = m_c.state;
    if (m_c.task.attachments.isEmpty())
        return true;
    const QSqlRecord columns = m_sql.Database().record(m_sql.Filled(QStringLiteral("{tblAttachments}")));
    // A column that is not found, or whose length is reported as zero or less, sets no limit. With
    // a length of 50, a text of 50 characters passes and one of 51 fails.
    const auto fits = [&columns](const QString &column, const QString &text) {
        const int at = columns.indexOf(column);
        const int length = at < 0 ? -1 : columns.field(at).length();
        return length <= 0 || text.size() <= length;
    };
    // The first attachment that does not fit ends the loop, so the user sees one warning even when
    // several are too long.
    for (const ComposedTaskAttachment &a : m_c.task.attachments)
        if (!fits(s.colAttachmentsName, a.name) || !fits(s.colAttachmentsImage, a.path)) {
            modMessaging::ShowWarning(m_c.state,
                                      "The attachment " + a.name +
                                          " cannot be stored: its name or file path is longer than the "
                                          "database allows.\r\nThe task was not written.");
            return false;
        }
    return true;
}

// Compares as text, so "7" finds the entry with id 7 but "07" does not. Without a match the result
// is -1, which ctInsertAttachments writes as the type id.
long TaskRowWriter::attachmentTypeId(const QString &typeId) const
{
    for (const auto &entry : m_c.task.attachmentTypes)
        if (QString::number(entry.second) == typeId)
            return entry.second;
    return -1;
}

bool TaskRowWriter::ctInsertAttachments(long taskId, bool replace)
{
    ProgramState &s = m_c.state;
    try {
        // The delete must come before the inserts, or it would take the new rows too. With replace
        // set and no attachments on the page, the task ends up with none and the result is still
        // true.
        if (replace && !modSQL::DeleteRecordsByID(s, s.tblAttachments, s.colAttachmentsTaskID,
                                                  QString::number(taskId))) {
            modMessaging::ShowWarning(s, "Unable to update the attachment types.");
            return false;
        }
        for (const ComposedTaskAttachment &a : m_c.task.attachments) {
            m_sql.Change(m_sql.Statement("INSERT INTO {tblAttachments} ({colAttachmentsName},"
                                         "{colAttachmentsTaskID},{colAttachmentsDateAttached},"
                                         "{colAttachmentsTypeID},{colAttachmentsImage}) VALUES (?,?,?,?,?)"),
                         {a.name, qlonglong(taskId), m_sql.DateValue(a.dateAttached),
                          qlonglong(attachmentTypeId(a.typeId)), a.path});
        }
        return true;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(s, e, ErrorText::Kind::Sub, "frmStart.ctInsertAttachments");
        return false;
    }
}

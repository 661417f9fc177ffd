/*
 * Each function here is one self-contained read: it builds a statement, runs it and copies the
 * columns into a record or row struct, so calls need no particular order. The single-row lookups
 * return an empty optional when nothing matches, and the list reads an empty list. Nothing is
 * caught, so a database failure passes to the caller.
 */
#include "genealogy/GenealogyReads.h"

#include "base/sql/KeptQuery.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

std::optional<QSqlRecord> GenealogyReads::ParcelRecord(const ProgramState &state, qint64 parcelId)
{
    const ProjectSql project(state);
    QSqlQuery query =
        project.Select(project.Statement("SELECT * FROM {tblParcels} WHERE {colParcelID} = ?"), {parcelId});
    // Next must come before record(): the record carries field values only while the query stands
    // on a row.
    if (!QueryRows::Next(query))
        return std::nullopt;
    return query.record();
}

std::optional<TaskCaptionRow> GenealogyReads::TaskCaption(const ProgramState &state, qint64 taskId)
{
    const ProjectSql project(state);
    // The left joins keep the task when its type or opening user has no row; inner joins would
    // make such a task look as if it were gone.
    QSqlQuery query = project.Select(
        project.Statement("SELECT {tblTasks}.{colTasksID}, {tblTasks}.{colTasksTimeOpen},"
                          " {tblTaskTypes}.{colTaskTypesAlias} as TaskType,"
                          " {tblUsers}.{colUsersUserName} as UserName"
                          " FROM ({tblTasks} LEFT JOIN {tblTaskTypes}"
                          " ON {tblTasks}.{colTasksType} = {tblTaskTypes}.{colTaskTypesID})"
                          " LEFT JOIN {tblUsers} ON {tblTasks}.{colTasksUserOpen} = {tblUsers}.{colUsersID}"
                          " WHERE {tblTasks}.{colTasksID} = ?"),
        {taskId});
    if (!QueryRows::Next(query))
        return std::nullopt;
    TaskCaptionRow row;
    // Read through text and double, so an id delivered as "12.0" still gives 12.
    row.id = static_cast<qint64>(state.sqlDialect->VariantToText(query.value(0)).toDouble());
    row.timeOpen = query.value(1);
    row.taskType = query.value(2);
    row.userName = query.value(3);
    return row;
}

QList<UserRow> GenealogyReads::Users(const ProgramState &state)
{
    const ProjectSql project(state);
    QSqlQuery query = project.Select(project.Statement(
        "SELECT {colUsersID},{colUsersUserName} FROM {tblUsers} ORDER BY {colUsersUserName}"));
    QList<UserRow> users;
    // The statement selects id then name, while UserRow holds name then id, hence value(1) before
    // value(0).
    while (QueryRows::Next(query))
        users << UserRow{state.sqlDialect->VariantToText(query.value(1)), query.value(0).toLongLong()};
    return users;
}

QList<AttachmentRow> GenealogyReads::Attachments(const ProgramState &state, bool byTask, qint64 id)
{
    const ProjectSql project(state);
    // Only the column name depends on byTask, and it is one of two fixed placeholders; the id
    // itself is bound. The left join keeps attachments whose type row is missing.
    const QString sql = project.Statement(
        QStringLiteral("SELECT {tblAttachments}.{colAttachmentsName},"
                       " {tblAttachmentTypes}.{colAttachmentTypesName} AS Type,"
                       " {tblAttachments}.{colAttachmentsDateAttached},"
                       " {tblAttachments}.{colAttachmentsImage},"
                       " {tblAttachments}.{colAttachmentsID} FROM {tblAttachments}"
                       " LEFT JOIN {tblAttachmentTypes} ON {tblAttachments}.{colAttachmentsTypeID}"
                       " = {tblAttachmentTypes}.{colAttachmentTypesID}"
                       " WHERE {tblAttachments}.") +
        (byTask ? "{colAttachmentsTaskID}" : "{colAttachmentsMasterID}") + " = ?");
    // Read again at every attachments node the tree opens.
    KeptQuery query = project.Kept(sql, {id});
    const SqlDialect &dialect = *state.sqlDialect;
    QList<AttachmentRow> rows;
    // Positions follow the SELECT list: the image column, at 3, is read as text into path, and the
    // attachment's own id comes last, at 4.
    while (QueryRows::Next(*query)) {
        AttachmentRow row;
        row.name = dialect.VariantToText(query->value(0));
        row.typeName = dialect.VariantToText(query->value(1));
        row.dateAttached = query->value(2);
        row.path = dialect.VariantToText(query->value(3));
        row.id = query->value(4).toLongLong();
        rows << row;
    }
    return rows;
}

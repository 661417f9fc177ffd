#include "genealogy/GenealogyReads.h"

#include "base/KeptQuery.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

std::optional<QSqlRecord> GenealogyReads::ParcelRecord(const ProgramState &state, qint64 parcelId)
{
    const ProjectSql project(state);
    QSqlQuery query = project.Select(project.Convert("SELECT * FROM " + project.Quoted(state.tblParcels) +
                                                     " WHERE " + project.Quoted(state.colParcelID) + " = ?"),
                                     {parcelId});
    if (!query.next())
        return std::nullopt;
    return query.record();
}

std::optional<TaskCaptionRow> GenealogyReads::TaskCaption(const ProgramState &state, qint64 taskId)
{
    const ProjectSql project(state);
    auto q = [&project](const QString &name) { return project.Quoted(name); };
    const QString tasks = q(state.tblTasks), types = q(state.tblTaskTypes), users = q(state.tblUsers);
    const QString sql = project.Convert(
        "SELECT " + tasks + "." + q(state.colTasksID) + ", " + tasks + "." + q(state.colTasksTimeOpen) + ", " + types +
        "." + q(state.colTaskTypesAlias) + " as TaskType, " + users + "." + q(state.colUsersUserName) +
        " as UserName FROM (" + tasks + " LEFT JOIN " + types + " ON " + tasks + "." + q(state.colTasksType) + " = " +
        types + "." + q(state.colTaskTypesID) + ") LEFT JOIN " + users + " ON " + tasks + "." +
        q(state.colTasksUserOpen) + " = " + users + "." + q(state.colUsersID) + " WHERE " + tasks + "." +
        q(state.colTasksID) + " = ?");
    QSqlQuery query = project.Select(sql, {taskId});
    if (!query.next())
        return std::nullopt;
    TaskCaptionRow row;
    row.id = static_cast<qint64>(state.sqlDialect->VariantToText(query.value(0)).toDouble());
    row.timeOpen = query.value(1);
    row.taskType = query.value(2);
    row.userName = query.value(3);
    return row;
}

QList<UserRow> GenealogyReads::Users(const ProgramState &state)
{
    const ProjectSql project(state);
    const QString sql = project.Convert("SELECT " + project.Quoted(state.colUsersID) + "," +
                                        project.Quoted(state.colUsersUserName) + " FROM " +
                                        project.Quoted(state.tblUsers) + " ORDER BY " +
                                        project.Quoted(state.colUsersUserName));
    QSqlQuery query = project.Select(sql);
    QList<UserRow> users;
    while (query.next())
        users << UserRow{state.sqlDialect->VariantToText(query.value(1)), query.value(0).toLongLong()};
    return users;
}

QList<AttachmentRow> GenealogyReads::Attachments(const ProgramState &state, bool byTask, qint64 id)
{
    const ProjectSql project(state);
    auto q = [&project](const QString &name) { return project.Quoted(name); };
    const QString att = q(state.tblAttachments), types = q(state.tblAttachmentTypes);
    const QString sql = project.Convert(
        "SELECT " + att + "." + q(state.colAttachmentsName) + ", " + types + "." + q(state.colAttachmentTypesName) +
        " AS Type, " + att + "." + q(state.colAttachmentsDateAttached) + ", " + att + "." +
        q(state.colAttachmentsImage) + ", " + att + "." + q(state.colAttachmentsID) + " FROM " + att +
        " LEFT JOIN " + types + " ON " + att + "." + q(state.colAttachmentsTypeID) + " = " + types + "." +
        q(state.colAttachmentTypesID) + " WHERE " + att + "." +
        q(byTask ? state.colAttachmentsTaskID : state.colAttachmentsMasterID) + " = ?");
    // Read again at every attachments node the tree opens.
    KeptQuery query = project.Kept(sql, {id});
    const SqlDialect &dialect = *state.sqlDialect;
    QList<AttachmentRow> rows;
    while (query->next()) {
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

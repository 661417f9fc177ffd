#pragma once

// What the genealogy page reads besides the relatives: one parcel's row for
// its card and captions, one task's date, type and user, the users list and
// the attachments of a parcel or a task. Ids are bound; failures throw
// DatabaseError with the statement.

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

struct ProgramState;

struct TaskCaptionRow {
    qint64 id = 0;
    QVariant timeOpen, taskType, userName;
};

struct AttachmentRow {
    QString name, typeName, path;
    QVariant dateAttached;
    qint64 id = 0;
};

struct UserRow {
    QString name;
    qint64 id = 0;
};

class GenealogyReads {
public:
    // The parcel's row (every column); none when no row has the id.
    static std::optional<QSqlRecord> ParcelRecord(const ProgramState &state, qint64 parcelId);
    // The task's opening time, type alias and opening user's name (null
    // when the type or user row is missing); none when the task is gone.
    static std::optional<TaskCaptionRow> TaskCaption(const ProgramState &state, qint64 taskId);
    // The users by user name.
    static QList<UserRow> Users(const ProgramState &state);
    // The attachments of the task (byTask) or of the parcel, with their
    // type's name, in the order the database gives them.
    static QList<AttachmentRow> Attachments(const ProgramState &state, bool byTask, qint64 id);
};

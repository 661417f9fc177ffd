#pragma once

// The stored tasks of a parcel for Edit Task and Delete Task, and the load
// of one of them into the create-task page: its parcels as grid rows by
// role (parents, the header row, children, each in PIN order), its opening
// time and its attachments. The transactions the grid does not show (link
// rows, most "XH" rows) are kept aside unchanged, so that saving the edits
// can carry them through.

#include "taskedit/dialogs/CtAttachmentList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlRecord;

class CtGrid;
struct ProgramState;

class CtStoredTask {
public:
    // A row of the select-task list: "Name;ID;TypeID;Status".
    struct Entry {
        QString name;
        long id = 0;
        long typeId = 0;
        QString status;
        QString Text() const;
    };
    // A stored transaction the grid does not show.
    struct Carried {
        long transId = 0;
        long parcelId = 0;
        long typeId = 0;
        QString role;
        QString pin;
    };

    explicit CtStoredTask(ProgramState &state) : m_state(state) {}

    // True when the parcel has at least one transaction.
    bool ParcelHasGenealogy(long parcelId) const;
    // The tasks in which the parcel has a transaction.
    QList<Entry> TasksOf(long parcelId) const;
    // The list entry of one task as the register holds it now; false when
    // the task is gone.
    bool EntryOf(long taskId, Entry &entry) const;
    // Loads the task into the grid's rows, the attachment list and the
    // carried transactions; reports an error itself and then returns false.
    bool Load(long taskId, CtGrid &grid, CtAttachmentList &attachments, QDateTime &timeOpen,
              QList<Carried> &carried) const;

    // The columns of the task's transaction rows; the parcel table's own
    // fields follow from FirstParcelField.
    enum Field {
        TaskIdField,
        TaskTypeField,
        TaskTimeOpenField,
        TransIdField,
        TransTypeField,
        TransRoleField,
        FirstParcelField
    };

private:
    // The select-task list's entries of the tasks the condition names.
    QList<Entry> entries(const QString &condition, qlonglong id) const;
    // The statements: the task's transactions with their parcels (in PIN
    // order) and the task's attachments.
    QList<QVector<QVariant>> readTransactions(long taskId, QSqlRecord &record) const;
    QList<CtAttachmentList::Row> readAttachments(long taskId) const;
    // A grid row of the transaction in the role; a transaction the grid
    // does not show.
    void appendRow(CtGrid &grid, const QSqlRecord &record, const QVector<QVariant> &values,
                   const QString &role) const;
    Carried carriedOf(const QSqlRecord &record, const QVector<QVariant> &values) const;

    ProgramState &m_state;
};

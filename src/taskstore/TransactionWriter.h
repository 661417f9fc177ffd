#pragma once

// frmStart.ctInsertTransactions: turns the rows of the create-task grid into
// the task's "Transactions" rows and does the parcel table's side of each:
// new parcels written, retired parcels set inactive, un-retired ones active,
// deleted ones removed. Every parcel the task adds (but a pivot) gets a link
// row that stays open until the map has linked it. Reports its own errors.

#include "base/sql/ProjectSql.h"
#include "taskstore/TaskCommitContext.h"

#include <QStringList>

class NewParcelWriter;

class TransactionWriter {
public:
    explicit TransactionWriter(TaskCommitContext &context);

    // allClosed: no open row was written; sent: the vendor plug-ins were
    // told here (a task that deletes parcels).
    bool ctInsertTransactions(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed,
                              bool &sent);

    // frmStart.CompletesOpenRetireTrans: closes the parcel's RETIRE
    // transactions that earlier tasks left open and brings those tasks'
    // status up to date; true when there was one.
    bool CompletesOpenRetireTrans(const QString &parcelId);
    // True after a retire task left every parcel out and its row was deleted.
    bool TaskRowDeleted() const { return m_taskRowDeleted; }

    // The stored Role of a grid row's role: "CX" is stored as "B", "CXH"
    // as "XH", every other as itself.
    static QString StoredRole(const QString &ctRole);
    // The message after a new retire task left out parcels with an open
    // retire transaction of an earlier task.
    static QString RetiredMessage(const QStringList &leftOutPins, int written);

private:
    // What the rows have done so far.
    struct Progress {
        int written = 0;
        QStringList leftOutPins;
        QStringList deleteIds, deletePins;
    };
    // What a row's parcel change means for its transaction row.
    enum class RowOutcome { Closed, Open, LeftOut, Failed };

    // The command: the rows, the retire message, the task row's status or
    // removal, the deleted parcels.
    bool write(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed, bool &sent);
    bool writeRows(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed,
                   Progress &progress);
    // Does the parcel table's side of one row (a new parcel written, a
    // retired or un-retired parcel's state, a deleted parcel noted).
    RowOutcome changeParcel(int r, const clsTaskType &taskType, bool newTask, QString &pin,
                            Progress &progress, NewParcelWriter &parcels);
    // The statements.
    bool retireParcel(qint64 id, const QString &status, const QString &pin);
    bool unretireParcel(qint64 id, const QString &pin);
    bool deleteParcels(const QStringList &ids, const QStringList &pins);
    void deleteTaskRow(long taskId);
    void completeTask(long taskId);
    void writeRow(long taskId, const QString &parcelId, const QString &typeId, const QString &pin,
                  const QString &role, bool closed);
    // Changes the state of the parcels of one row: false (with a message)
    // when the register no longer holds them as the page showed them.
    bool changeState(const QString &sql, const QVariantList &values, const QString &pins, int expected);
    // Notes the parcel written, for the commit's announcement; true.
    bool written(qint64 id);

    TaskCommitContext &m_c;
    ProjectSql m_sql;
    bool m_taskRowDeleted = false;
};

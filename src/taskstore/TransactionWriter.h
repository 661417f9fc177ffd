#pragma once

// frmStart.ctInsertTransactions: turns the rows of the create-task grid into
// the task's "Transactions" rows and does the parcel table's side of each:
// new parcels written, retired parcels set inactive, un-retired ones active,
// deleted ones removed. Every parcel the task adds (but a pivot) gets a link
// row that stays open until the map has linked it. Reports its own errors.

#include "base/ProjectSql.h"
#include "taskstore/TaskCommitContext.h"

class TransactionWriter {
public:
    explicit TransactionWriter(TaskCommitContext &context);

    // allClosed: no open row was written; sent: the vendor plug-ins were
    // told here (a task that deletes parcels).
    bool ctInsertTransactions(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed, bool &sent);

    // frmStart.CompletesOpenRetireTrans: closes the parcel's RETIRE
    // transactions that earlier tasks left open and brings those tasks'
    // status up to date; true when there was one.
    bool CompletesOpenRetireTrans(const QString &parcelId);
    // True after a retire task left every parcel out and its row was deleted.
    bool TaskRowDeleted() const { return m_taskRowDeleted; }

private:
    void writeRow(long taskId, const QString &parcelId, const QString &typeId, const QString &pin,
                  const QString &role, bool closed);
    // Runs the statement; gives the number of rows it changed.
    int run(const QString &sql, const QVariantList &values = {});
    // Changes the state of the parcels of one row: false (with a message)
    // when the register no longer holds them as the page showed them.
    bool changeState(const QString &sql, const QString &pins, int expected);
    bool write(long taskId, bool newTask, const clsTaskType &taskType, bool &allClosed, bool &sent);

    TaskCommitContext &m_c;
    ProjectSql m_sql;
    QString m_lastQuery;
    bool m_taskRowDeleted = false;
};

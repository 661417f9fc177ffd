#pragma once

// Closes transactions and keeps the tasks' status in step with them. A
// transaction is open while its TimeClose is NULL; a task is completed ("C")
// when none of its transactions is open, else open ("O"). Every task that
// becomes completed is announced to the vendor plug-ins (respond code 2)
// while the Integration tool is on.
//
// CheckForCompletedTasks runs after the map link has closed link
// transactions; its form for a caller's database transaction,
// MarkCompletedTasks, leaves the announcements to the caller.
// CompleteOpenTransaction closes a parcel's open transactions of one type
// (the retire and un-retire commands); its form for a caller's database
// transaction, CloseOpenTransactions, leaves the announcements to the
// caller, who makes them once its work is committed.
//
// Whoever closes transactions holds their tasks first (HeldRow::TasksOfTransactions), before
// anything here looks at them: CloseOpenTransactions does so itself, the
// callers of MarkCompletedTasks (Mark As Completed, the map's link replies)
// before their closes. Two clerks closing a task's last two open
// transactions at once then take turns, and the second sees the first's
// close.
//
// Every update checks the rows it changed: a task or transaction row that
// is gone by then fails it (ErrorNumber::RowCannotBeLocated), and so does a
// status the register kept as it was (a trigger), so no task is reported
// completed that was not written so.

#include "base/sql/ProjectSql.h"
#include "base/services/ServicePeers.h"

#include <QList>
#include <QSet>
#include <QVariant>
#include <QString>
#include <QtGlobal>

#include <functional>

class MainChrome;
struct ProgramState;

class TaskCompletion {
public:
    explicit TaskCompletion(ProgramState &state);

    // Whether the Integration tool is checked; off when not set.
    std::function<bool()> integrationOn;
    // The main window's event SendTaskToVendors (task id, respond code).
    std::function<void(long taskId, int respondMethod)> sendTaskToVendors;
    // Sets both: the chrome's tool "btnIntegration" and the outside-data
    // service's SendTaskToVendors.
    void AnnounceThrough(const MainChrome &chrome, const ServicePeer<OutsideDataServices> &vendors);

    // True when at least one task was marked completed. The work is one
    // database transaction (the caller's when one is open); an error is
    // reported and gives false with nothing written.
    bool CheckForCompletedTasks();
    // CheckForCompletedTasks inside the caller's database transaction:
    // announces nothing, adds the tasks it marked completed to
    // completedTasks (oldest first) and throws DatabaseError with the
    // failing statement.
    bool MarkCompletedTasks(QList<long> &completedTasks);

    // Closes the parcel's open transactions of the type (all with one time),
    // brings their tasks' status up to date and announces the tasks that
    // became completed. True when the parcel had such a transaction. The
    // work is one database transaction; an error is reported and gives false
    // with nothing written.
    bool CompleteOpenTransaction(long transTypeId, qint64 parcelId);
    // Writes the task's status from its open transactions and returns
    // "CLOSED" or "OPEN"; empty when the task id is no whole number or the
    // count failed. Errors are reported.
    QString UpdateTaskStatus(const QString &taskId);

    // CompleteOpenTransaction inside the caller's database transaction:
    // announces nothing, adds the tasks that became completed to
    // completedTasks (in the order they did) and throws DatabaseError with
    // the failing statement. closedTasks, when given, gets every task whose
    // transaction it closed.
    bool CloseOpenTransactions(long transTypeId, qint64 parcelId, QList<long> &completedTasks,
                               QList<long> *closedTasks = nullptr);
    // The same for many parcels, read and held a thousand at a time; the
    // transactions are closed parcel by parcel in the order given. Gives the
    // parcels that had such a transaction.
    QSet<qint64> CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                       QList<long> &completedTasks, QList<long> *closedTasks = nullptr);
    // After a status written to the task inside the caller's transaction:
    // throws DatabaseError naming the status the task holds when a rule of
    // the register (a trigger) kept another, so that no status is reported
    // written that the register did not take.
    static void CheckStatusTaken(const ProgramState &state, long taskId, const QString &status,
                                 const QString &lastQuery);
    // Announces each task as completed while the Integration tool is on.
    void AnnounceCompleted(const QList<long> &taskIds);

private:
    // Runs a statement and gives the positive ids of its first column.
    QList<long> readIds(const QString &sql, const QVariantList &values = {});
    // The tasks neither completed nor with an open transaction, oldest first.
    QList<long> openTasksWithoutOpenTransactions();
    // CloseOpenTransactions for one chunk of parcels, all closed at now.
    void closeChunk(long transTypeId, const QList<qint64> &parcelIds, const QVariant &now, QSet<qint64> &had,
                    QList<long> &completedTasks, QList<long> *closedTasks);
    // The status word of the task after writing its status; throws.
    QString writeTaskStatus(long taskId);

    ProgramState &m_state;
    ProjectSql m_sql;
};

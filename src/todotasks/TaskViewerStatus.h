#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class TaskCommitServices;
struct ProgramState;

// The task viewer's writes of a transaction's state, each one transaction:
// closing it with the tasks it completes, and opening it again with its
// task. Both hold the task first and then write the transaction, so that two
// clerks marking one task's transactions at once take turns rather than
// each waiting for the other.
class TaskViewerStatus {
public:
    explicit TaskViewerStatus(ProgramState &state) : m_state(state) {}

    // Mark As Completed's database work as one transaction: closes the
    // transaction (its task held first, so that a clerk closing another of
    // its transactions at the same time waits for this one to commit and
    // then sees it closed) and has the task store mark every task left
    // without an open transaction completed. The tasks marked, to announce
    // once committed. A transaction row that is gone throws DatabaseError
    // ErrorNumber::NoCurrentRecord and nothing is written. A transaction
    // closed meanwhile keeps its closing time: nothing is written and
    // `alreadyClosed` (when given) is set.
    QList<long> MarkCompleted(qlonglong transId, TaskCommitServices *taskCommit,
                              bool *alreadyClosed = nullptr) const;
    // Mark As Pending's database work as one transaction: opens the
    // transaction again (no closing time) and gives its task the open status.
    // A transaction row that is gone (another command removed the member
    // since the task viewer read it) throws as MarkCompleted does, and the
    // task keeps its status; a value a rule of the register kept throws
    // DatabaseError naming the field, and nothing is written.
    void MarkPending(qlonglong transId, qlonglong taskId) const;

private:
    // Closes the transaction now if it is still open, holding its task
    // first; false when it was closed already; throws as above when its row
    // is gone or a rule of the register kept it open.
    bool closeTransaction(qlonglong transId) const;
    // A column of a row as the register holds it now, for a message: quoted,
    // or the Null text.
    QString heldText(const QString &table, const QString &column, const QString &key, qlonglong id) const;

    ProgramState &m_state;
};

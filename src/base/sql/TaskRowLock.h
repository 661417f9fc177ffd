#pragma once

#include <QString>
#include <QVariantList>

struct ProgramState;

// Holds task rows for the rest of the caller's transaction. Whoever closes
// transactions and then looks for the tasks left without an open one holds
// their tasks first: two clerks who close the last two open transactions of
// one task then take turns, and the second looks only after the first has
// committed, so it sees both closed (on PostgreSQL each would otherwise
// still see the other's open and neither would complete the task). The hold
// is a write that changes nothing, so on SQLite it also takes the one
// writer's lock before the transaction reads anything. Outside a
// transaction (database kind 0) it holds nothing; every close is then
// committed before the next look anyway.
class TaskRowLock {
public:
    explicit TaskRowLock(const ProgramState &state) : m_state(state) {}

    // Holds the tasks of the transactions the condition chooses: a condition
    // on the transactions table, its placeholders already filled (it may
    // carry an id list), its values bound in order. A task without such a
    // transaction is not held; a transaction without a task holds nothing.
    void TasksOf(const QString &filledCondition, const QVariantList &values = {}) const;

private:
    const ProgramState &m_state;
};

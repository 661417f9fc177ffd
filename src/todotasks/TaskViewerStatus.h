#pragma once

#include <QtGlobal>

struct ProgramState;

// The task viewer's writes of a transaction's state: closing it, and opening
// it again with its task. The caller holds the transaction that keeps them
// together.
class TaskViewerStatus {
public:
    explicit TaskViewerStatus(ProgramState &state) : m_state(state) {}

    // Closes the transaction now.
    void CloseTransaction(qlonglong transId) const;
    // Opens the transaction again (no closing time).
    void ReopenTransaction(qlonglong transId) const;
    // Gives the task the open status again.
    void ReopenTask(qlonglong taskId) const;

private:
    ProgramState &m_state;
};

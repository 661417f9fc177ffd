#pragma once

// Opening a to-do task into the create-task page (frmStart.ImportTask): the
// task is checked out, its type found among the enabled task types without
// regard to letter case, its parent parcels read from the parcel table and
// laid into the create-task grid as parents, the first parent selected in
// the tree and the grid, and the create-task page shown for a new task of
// that type. A type or a parent that does not exist is told and the task
// released. Parent PINs reach SQL bound.

#include <QString>

#include <functional>

class ParcelServices;
class TaskEditingServices;
struct ProgramState;

class ToDoTaskImport {
public:
    struct Peers {
        TaskEditingServices *taskEditing = nullptr;
        ParcelServices *parcels = nullptr;
        // Makes the create-task page the shown page.
        std::function<void()> showTaskEditorPage;
    };

    ToDoTaskImport(ProgramState &state, Peers peers) : m_state(state), m_peers(std::move(peers)) {}

    void ImportTask(const QString &taskId);

private:
    ProgramState &m_state;
    Peers m_peers;
};

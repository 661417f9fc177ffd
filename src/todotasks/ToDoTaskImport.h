#pragma once

// Opening a to-do task into the create-task page (frmStart.ImportTask): the
// task is checked out, its type found among the enabled task types without
// regard to letter case, its parent parcels read from the parcel table and
// laid into the create-task grid as parents, the first parent selected in
// the tree and the grid, and the create-task page shown for a new task of
// that type. A type or a parent that does not exist is told and the task
// released; so is a task whose opening fails. The parents are read in
// batches of bound PINs before the page changes, so a task refused or failed
// leaves the page as it was.

#include "base/services/ServicePeers.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class ParcelRows;
class ProjectSql;
class SqlDialect;
class clsTaskType;
class clsToDoTasks;
struct ProgramState;

class ToDoTaskImport {
public:
    // peers: task editing and the parcel browser; showTaskEditorPage makes
    // the create-task page the shown page.
    ToDoTaskImport(ProgramState &state, const ServicePeers &peers, std::function<void()> showTaskEditorPage)
        : m_state(state), m_peers(peers), m_showTaskEditorPage(std::move(showTaskEditorPage))
    {
    }

    void ImportTask(const QString &taskId);

    // The first of the parent PINs that is not among the PINs read from the
    // parcel table; none when every one is there.
    static std::optional<QString> MissingParent(const QStringList &parents, const QStringList &readPins);
    // The task's parents as PINs, each once, in the order of their first row.
    static QStringList DistinctParents(const SqlDialect &dialect, const QVariantList &parents);

    // The parents are read this many to a statement: fewer values than any
    // driver binds in one (SQLite's least, 999) and than an IN list takes
    // (Oracle's, 1000).
    static constexpr qsizetype ParentBatch = 500;

private:
    // The parcel rows of the task's parents as read.
    struct ParentRows {
        QStringList fields;
        QVector<QVector<QVariant>> rows;
        QStringList pins; // the PIN of each row
    };

    const clsTaskType *findTaskType(clsToDoTasks &queue) const;
    ParentRows readParents(const QStringList &parents) const;
    QString parentsStatement(const ProjectSql &sql, qsizetype count) const;
    // The task's parents as grid rows; false, with the warning told and the
    // task released, when a parent is not in the parcel table.
    bool parentRows(clsToDoTasks &queue, const QStringList &parents, ParcelRows &rows) const;
    void refuse(clsToDoTasks &queue, const QString &warning, const QString &title) const;

    ProgramState &m_state;
    const ServicePeers &m_peers;
    std::function<void()> m_showTaskEditorPage;
};

/*
 * Carries one task from its checkout in the queue to a filled create-task page. Parent values
 * become distinct text PINs, the PINs become parcel rows, and the rows go to task editing once
 * each PIN has been met among them. Wanted and read PINs are both turned into text by the same
 * dialect, which is what lets them be compared as strings. After a successful checkout, a refusal
 * or a standard exception releases the task, while success leaves it checked out.
 */
#include "todotasks/ToDoTaskImport.h"

#include "base/errors/ErrorBoundary.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/model/clsTaskType.h"
#include "base/errors/modMessaging.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskEditingServices.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "todotasks/clsToDoTasks.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

void ToDoTaskImport::ImportTask(const QString &taskId)
{
    clsToDoTasks *queue = m_state.toDoTasks.get();
    // The checkout stands last because it alone changes something: without task editing no task is
    // taken, so none has to be given back. It also stands outside the try, so a failure in it goes
    // to the caller and releases nothing.
    if (!queue || !m_peers.taskEditing || !queue->CheckOutTask(taskId))
        return;
    try {
        const clsTaskType *type = findTaskType(*queue);
        if (!type) {
            refuse(*queue,
                   "The task type, " + queue->TaskType() +
                       ", is not a valid task type, because it does not exist in the " +
                       m_state.tblTaskTypes + " table.",
                   "Invalid Task Type");
            return;
        }
        // The type is copied: the page reloads its types at the next binding.
        const clsTaskType chosen = *type;
        const QStringList parents = DistinctParents(*m_state.sqlDialect, queue->TaskParents());
        // Every parent is read before the page changes, so a task refused or
        // failed leaves the page as it was.
        ParcelRows rows;
        // A task without parents skips the read, since an empty result would be refused, and goes
        // on with empty rows.
        if (!parents.isEmpty() && !parentRows(*queue, parents, rows))
            return;
        m_peers.taskEditing->CheckToDoTaskParents(rows);
        m_peers.taskEditing->StartToDoTask(chosen);
        // This is the first parent in the task's own order, which may differ from the first of the
        // rows, as those are sorted by parcel ID.
        if (!parents.isEmpty() && m_peers.parcels)
            m_peers.parcels->ParcelSelectSingleRow(parents.first(), true);
        m_peers.taskEditing->AddToDoTaskParents(chosen, rows);
        if (m_showTaskEditorPage)
            m_showTaskEditorPage();
        m_peers.taskEditing->UpdateCtGridByTaskType(chosen);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.ImportTask"));
        // A task that could not be opened waits again, as a refused one does.
        queue->ReleaseTask();
    }
}

// The set answers whether a PIN was met and the list keeps the order: 12, 7, 12 gives 12, 7.
QStringList ToDoTaskImport::DistinctParents(const SqlDialect &dialect, const QVariantList &parents)
{
    QStringList distinct;
    QSet<QString> seen;
    seen.reserve(parents.size());
    for (const QVariant &parent : parents) {
        const QString pin = dialect.VariantToText(parent);
        if (!seen.contains(pin)) {
            seen.insert(pin);
            distinct << pin;
        }
    }
    return distinct;
}

// Relies on the caller having checked that task editing is there; of several names alike but for
// case, the first wins.
const clsTaskType *ToDoTaskImport::findTaskType(clsToDoTasks &queue) const
{
    const QString wanted = queue.TaskType().toLower();
    for (const clsTaskType *candidate : m_peers.taskEditing->EnabledTaskTypes())
        if (candidate && candidate->Name.toLower() == wanted)
            return candidate;
    return nullptr;
}

void ToDoTaskImport::refuse(clsToDoTasks &queue, const QString &warning, const QString &title) const
{
    modMessaging::ShowWarning(m_state, warning, title);
    queue.ReleaseTask();
}

// Fills the rows on success alone. With parents 12 and 7, finding neither gives the general
// warning, while finding just 12 gives the one that names 7. The caller must not release the task
// again after false.
bool ToDoTaskImport::parentRows(clsToDoTasks &queue, const QStringList &parents, ParcelRows &rows) const
{
    const ParentRows read = readParents(parents);
    if (read.rows.isEmpty()) {
        refuse(queue,
               "The task cannot be opened, because none of the parent parcels exist in " +
                   m_state.productTitle + ".",
               m_state.productTitle);
        return false;
    }
    if (const std::optional<QString> missing = MissingParent(parents, read.pins)) {
        refuse(queue,
               "The task cannot be opened, because the parent parcel, " + *missing + " does not exist in " +
                   m_state.productTitle + ".",
               m_state.productTitle);
        return false;
    }
    QList<int> all;
    for (int r = 0; r < read.rows.size(); ++r)
        all << r;
    rows = ParcelRows(read.fields, read.rows, all);
    return true;
}

// One placeholder for each PIN, so a count of 3 gives IN (?,?,?); the count must be above zero.
// The order holds within one statement, not across batches.
QString ToDoTaskImport::parentsStatement(const ProjectSql &sql, qsizetype count) const
{
    // In the parcels' own order: the same rows in the same order on every database.
    return sql.Convert(sql.Filled("SELECT * FROM {tblParcels} WHERE {colPin} IN (") +
                       QStringList(count, QStringLiteral("?")).join(',') +
                       sql.Filled(") ORDER BY {colParcelID}"));
}

// With 1200 parents the shared statement runs twice for 500 each and a second one reads the last
// 200; with fewer than 500 the shared one is not even prepared.
ToDoTaskImport::ParentRows ToDoTaskImport::readParents(const QStringList &parents) const
{
    const ProjectSql sql(m_state);
    ParentRows read;
    int pinField = -1;
    // The full batches share one statement, prepared once; the rest has its own.
    QSqlQuery full(sql.Database());
    full.setForwardOnly(true);
    if (parents.size() >= ParentBatch)
        sql.Prepare(full, parentsStatement(sql, ParentBatch));
    for (qsizetype first = 0; first < parents.size(); first += ParentBatch) {
        const QStringList batch = parents.mid(first, ParentBatch);
        const QVariantList values(batch.begin(), batch.end());
        // Declared outside the branch so that it outlives it: the pointer below may refer to it
        // until the batch is read.
        QSqlQuery rest(sql.Database());
        QSqlQuery *query = &full;
        if (batch.size() == ParentBatch) {
            sql.Rerun(full, values);
        } else {
            rest.setForwardOnly(true);
            sql.Execute(rest, parentsStatement(sql, batch.size()), values);
            query = &rest;
        }
        const QSqlRecord record = query->record();
        // Taken from the first batch alone, as each batch selects the same columns of the same
        // table.
        if (read.fields.isEmpty()) {
            for (int f = 0; f < record.count(); ++f)
                read.fields << record.fieldName(f);
            pinField = record.indexOf(m_state.colPin);
        }
        while (QueryRows::Next(*query)) {
            QVector<QVariant> row(record.count());
            for (int f = 0; f < record.count(); ++f)
                row[f] = query->value(f);
            // Without a PIN column the list stays empty, and the parents then count as missing
            // even though rows were read.
            if (pinField >= 0)
                read.pins << m_state.sqlDialect->VariantToText(row.value(pinField));
            read.rows << row;
        }
    }
    return read;
}

// A set of the PINs read, so that many parents cost each one look-up.
std::optional<QString> ToDoTaskImport::MissingParent(const QStringList &parents, const QStringList &readPins)
{
    const QSet<QString> found(readPins.begin(), readPins.end());
    for (const QString &pin : parents)
        if (!found.contains(pin))
            return pin;
    return std::nullopt;
}

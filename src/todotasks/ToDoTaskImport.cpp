#include "todotasks/ToDoTaskImport.h"

#include "base/ErrorBoundary.h"
#include "base/ParcelRows.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/clsTaskType.h"
#include "base/modMessaging.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskEditingServices.h"
#include "platform/SqlDialect.h"
#include "todotasks/clsToDoTasks.h"

#include <QSqlQuery>
#include <QSqlRecord>

void ToDoTaskImport::ImportTask(const QString &taskId)
{
    clsToDoTasks *queue = m_state.toDoTasks.get();
    if (!queue || !m_peers.taskEditing || !queue->CheckOutTask(taskId))
        return;
    try {
        const clsTaskType *type = nullptr;
        const QString wanted = queue->TaskType().toLower();
        for (const clsTaskType *candidate : m_peers.taskEditing->EnabledTaskTypes()) {
            if (candidate && candidate->Name.toLower() == wanted) {
                type = candidate;
                break;
            }
        }
        if (!type) {
            modMessaging::ShowWarning(m_state,
                                      "The task type, " + queue->TaskType() +
                                          ", is not a valid task type, because it does not exist in the " +
                                          m_state.tblTaskTypes + " table.",
                                      "Invalid Task Type");
            queue->ReleaseTask();
            return;
        }
        // The type is copied: the page reloads its types at the next binding.
        const clsTaskType chosen = *type;
        m_peers.taskEditing->StartToDoTask(chosen);

        const QVariantList parents = queue->TaskParents();
        ParcelRows rows;
        if (!parents.isEmpty()) {
            const ProjectSql sql(m_state);
            const SqlDialect &dialect = *m_state.sqlDialect;
            QStringList marks;
            QVariantList values;
            for (const QVariant &parent : parents) {
                marks << "?";
                values << dialect.VariantToText(parent);
            }
            const QString statement = sql.Convert("SELECT * FROM " + sql.Quoted(m_state.tblParcels) + " WHERE " +
                                                  sql.Quoted(m_state.colPin) + " IN (" + marks.join(',') + ")");
            QStringList fields;
            QVector<QVector<QVariant>> read;
            int pinField = -1;
            {
                QSqlQuery query(sql.Database());
                query.setForwardOnly(true);
                sql.Execute(query, statement, values);
                const QSqlRecord record = query.record();
                for (int f = 0; f < record.count(); ++f)
                    fields << record.fieldName(f);
                pinField = record.indexOf(m_state.colPin);
                while (query.next()) {
                    QVector<QVariant> row(record.count());
                    for (int f = 0; f < record.count(); ++f)
                        row[f] = query.value(f);
                    read << row;
                }
            }
            const auto fail = [&](const QString &warning) {
                modMessaging::ShowWarning(m_state, warning, m_state.productTitle);
                queue->ReleaseTask();
            };
            if (read.isEmpty()) {
                fail("The task cannot be opened, because none of the parent parcels exist in " +
                     m_state.productTitle + ".");
                return;
            }
            for (const QVariant &parent : parents) {
                const QString pin = dialect.VariantToText(parent);
                bool found = false;
                for (const auto &row : read)
                    if (pinField >= 0 && dialect.VariantToText(row.value(pinField)) == pin)
                        found = true;
                if (!found) {
                    fail("The task cannot be opened, because the parent parcel, " + pin + " does not exist in " +
                         m_state.productTitle + ".");
                    return;
                }
            }
            if (m_peers.parcels)
                m_peers.parcels->ParcelSelectSingleRow(dialect.VariantToText(parents.first()), true);
            QList<int> all;
            for (int r = 0; r < read.size(); ++r)
                all << r;
            rows = ParcelRows(fields, read, all);
        }
        m_peers.taskEditing->AddToDoTaskParents(chosen, rows);
        if (m_showTaskEditorPage)
            m_showTaskEditorPage();
        m_peers.taskEditing->UpdateCtGridByTaskType(chosen);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, QStringLiteral("frmStart.ImportTask"));
    }
}

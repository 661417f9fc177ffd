/*
 * Builds the statement the task viewer receives, a SELECT of the quoted id column of every task,
 * or an empty text without a dialect.
 */
#include "todotasks/ToDoTaskStandIn.h"

#include "base/ProgramState.h"

#include "platform/SqlDialect.h"

void ToDoTaskStandIn::UpdateTaskTabCaption(QString &sql)
{
    if (!m_state.sqlDialect) {
        sql.clear();
        return;
    }
    const SqlDialect &dialect = *m_state.sqlDialect;
    const QString tasks = dialect.QuoteIdentifier(m_state.databaseType, m_state.tblTasks);
    sql = "SELECT " + tasks + "." + dialect.QuoteIdentifier(m_state.databaseType, m_state.colTasksID) + " FROM " +
          tasks;
}

#include "app/StartTableReads.h"

#include "base/sql/ProjectSql.h"

#include "platform/db/DatabaseError.h"

#include <QRegularExpression>
#include <QSqlQuery>

void StartTableReads::WaitForTables(const ProgramState &state, const QStringList &placeholders)
{
    const ProjectSql project(state);
    // A table not configured yet fills as an empty quoted name.
    static const QRegularExpression quotes(QStringLiteral("[\"`\\[\\]]"));
    for (const QString &table : placeholders) {
        if (project.Filled(table).remove(quotes).isEmpty())
            continue;
        try {
            project.Select(project.Statement("SELECT 1 FROM " + table + " WHERE 1 = 0"));
        } catch (const DatabaseError &e) {
            // A busy register, or a file that refuses to be read, ends the
            // start with one box; a missing table is the steps' to tell.
            if (DatabaseError::IsBusyNumber(e.Number()) || DatabaseError::IsRegisterFileNumber(e.Number()))
                throw;
        }
    }
}

QStringList StartTableReads::TaskTables()
{
    return {"{tblSetup}", "{tblTaskTypes}", "{tblAttachmentTypes}", "{tblTransTypes}",
            "{tblUsers}", "{tblTasks}",     "{tblTransactions}",    "{tblAttachments}"};
}

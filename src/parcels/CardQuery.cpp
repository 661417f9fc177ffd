#include "parcels/CardQuery.h"

#include "platform/DatabaseError.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"

#include <QSqlDatabase>
#include <QSqlError>

QSqlQuery CardQuery::Run(const ProgramState &state, const QString &sql)
{
    QSqlDatabase db = ProjectSql(state).Database();
    if (!db.isOpen())
        throw DatabaseError(ErrorNumber::DatabaseFailure, QStringLiteral("The database connection is not open."), sql);
    return ProjectSql(state).Select(sql);
}

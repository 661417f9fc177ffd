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
        throw DatabaseError(ErrorNumber::DatabaseFailure,
                            QStringLiteral("The database connection is not open."), sql);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        const QSqlError error = query.lastError();
        bool ok = false;
        const long number = error.nativeErrorCode().toLong(&ok);
        throw DatabaseError(ok ? number : -1, error.text(), sql);
    }
    return query;
}

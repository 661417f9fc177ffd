/*
 * Gets the project's database handle, refuses a closed one before the statement is sent, and hands
 * back the executed query; Count goes through Run and so throws the same errors.
 */
#include "parcels/CardQuery.h"

#include "platform/db/DatabaseError.h"
#include "base/OpenConnection.h"
#include "base/ProjectSql.h"
#include "platform/db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>

QSqlQuery CardQuery::Run(const OpenConnection &connection, const QString &sql)
{
    QSqlDatabase db = ProjectSql(connection).Database();
    if (!db.isOpen())
        throw DatabaseError(ErrorNumber::DatabaseFailure, QStringLiteral("The database connection is not open."), sql);
    return ProjectSql(connection).Select(sql);
}

QString CardQuery::Count(const OpenConnection &connection, const QString &sql)
{
    QSqlQuery query = Run(connection, sql);
    // Text that is no number counts as 0.
    return query.next() ? QString::number(connection.sqlDialect->VariantToText(query.value(0)).toLongLong())
                        : QString();
}

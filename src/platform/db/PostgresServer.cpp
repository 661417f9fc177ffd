/*
 * Recognises a PostgreSQL connection and builds SQL text for the caller to run; only the
 * recognition may touch the connection, through the ODBC driver manager.
 */
#include "platform/db/PostgresServer.h"

#include "platform/db/OdbcDriverManager.h"

#include <QSqlDatabase>
#include <QSqlDriver>

bool PostgresServer::Speaks(const QSqlDatabase &db)
{
    return db.driver()->dbmsType() == QSqlDriver::PostgreSQL ||
           (db.driverName() == QLatin1String("QODBC") &&
            OdbcDriverManager::DbmsName(db).contains(QLatin1String("postgresql"), Qt::CaseInsensitive));
}

// Holds a bare OR: put it in parentheses before joining it with AND.
QString PostgresServer::ReadOnlyExpression()
{
    return QStringLiteral("pg_is_in_recovery() OR current_setting('transaction_read_only') = 'on'");
}

QString PostgresServer::ReadOnlyQuery()
{
    return QStringLiteral("SELECT ") + ReadOnlyExpression();
}

// System 71 on timeline 2 gives "71/00000002".
QString PostgresServer::IdentityExpression()
{
    // A WAL file's name begins with the timeline it was written on.
    return QStringLiteral("(SELECT system_identifier::text FROM pg_control_system()) || '/' || "
                          "substr(pg_walfile_name(pg_current_wal_lsn()), 1, 8)");
}

#include "taskedit/TaskEditQuery.h"

#include "base/ProgramState.h"
#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>

QString TaskEditQuery::Quote(const QString &name) const
{
    return m_state.sqlDialect->QuoteIdentifier(m_state.databaseType, name);
}

QString TaskEditQuery::Convert(const QString &sql) const
{
    return m_state.sqlDialect->ConvertSql(m_state.databaseType, sql);
}

QSqlQuery TaskEditQuery::Run(const QString &convertedSql) const
{
    QSqlQuery query(QSqlDatabase::database(m_state.adoConnection, false));
    query.setForwardOnly(true);
    if (!query.exec(convertedSql))
        throw DatabaseError::FromSqlError(query.lastError(), convertedSql);
    return query;
}

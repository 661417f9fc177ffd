#include "platform/db/QueryRows.h"

#include "platform/db/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>

bool QueryRows::Next(QSqlQuery &query)
{
    if (query.next())
        return true;
    const QSqlError error = query.lastError();
    if (error.isValid())
        throw DatabaseError::OfQuery(query, query.lastQuery());
    return false;
}

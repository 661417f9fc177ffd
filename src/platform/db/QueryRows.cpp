#include "platform/db/QueryRows.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/StatementFailure.h"
#include "platform/db/UnchangingFile.h"

#include <QSqlError>
#include <QSqlQuery>

bool QueryRows::Next(QSqlQuery &query)
{
    if (query.next())
        return true;
    const QSqlError error = query.lastError();
    if (error.isValid())
        throw StatementFailure::Of(query, query.lastQuery());
    // Rows of a file read as one nothing changes count only when it did not
    // change while they were read.
    UnchangingFile::CheckRowsRead(query);
    return false;
}

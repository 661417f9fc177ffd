#include "platform/db/QueryRows.h"

#include <QSqlQuery>

int countRows(QSqlQuery &query)
{
    int rows = 0;
    // query.next() would take a failed statement for its end.
    while (QueryRows::Next(query))
        ++rows;
    return rows;
}

/*
 * Counts the rows a query has left by stepping through them.
 */
#include <QSqlQuery>

int countRows(QSqlQuery &query)
{
    int rows = 0;
    while (query.next())
        ++rows;
    return rows;
}

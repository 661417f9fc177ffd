#include "platform/db/QueryRows.h"

#include <QSqlQuery>

#include <memory>

int countRows(const std::shared_ptr<QSqlQuery> &query)
{
    int rows = 0;
    // A comment's query.next() is no read.
    while (QueryRows::Next(*query))
        ++rows;
    return rows + (query->next() ? 1 : 0);
}

#pragma once

// The statement that reads a lookup column's distinct values in their order,
// the rows of SELECT DISTINCT ... ORDER BY (NULL left out). PostgreSQL answers
// that DISTINCT by reading every entry of the column's index, which grows
// with the table; where a plain b-tree index leads with the column, the
// values are read as one seek a value instead (the least value above the
// last one), which grows with the values.

#include <QString>

struct OpenConnection;

class LookupValuesQuery {
public:
    explicit LookupValuesQuery(const OpenConnection &connection);

    // The converted statement; its one column holds the values.
    QString Statement(const QString &table, const QString &column) const;

private:
    bool indexLeadsWith(const QString &quotedTable, const QString &column) const;

    const OpenConnection &m_connection;
};

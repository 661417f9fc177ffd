#pragma once

// Finds parcels by the value of one column of the parcel table: up to four
// values (a row matches any of them; a text value with "%" is a LIKE
// pattern), in the whole county or under the folder selected in the tree.
// The statement keeps its values as literals, made safe, so that the grid's
// refresh can run it again: number values are read as numbers, text values
// escaped. A value that does not fit its field is answered with a message
// and nothing is searched.

#include "base/sql/ProjectSql.h"

#include <QString>
#include <QStringList>

#include <functional>

class FieldDefinition;
class QSqlQuery;
struct ProgramState;

class ParcelSearch {
public:
    struct Request {
        const FieldDefinition *field = nullptr;
        QStringList values; // the four value boxes, as typed
        bool wholeCounty = true;
        QString folderPrefix; // PIN prefix of the selected folder
    };

    // The statement, or the message that says why there is none (both
    // empty when there is nothing to search).
    struct Statement {
        QString sql;
        QString refusal;
    };

    // Hands the found rows (the query before its first row) and the
    // statement to the parcel grid, which selects the first row and runs the
    // selection hub.
    using ShowRows = std::function<void(QSqlQuery &rows, const QString &sql)>;

    ParcelSearch(ProgramState &state, ShowRows showRows);

    // The last search as it is remembered: column name, then "," and each
    // value box that is not blank.
    static QString LastSearchText(const QString &columnName, const QStringList &values);

    Statement BuildStatement(const Request &request) const;
    // Runs the search: the grid gets the rows, or the user is told that none
    // (or why the values cannot be searched). Errors are reported with the
    // statement.
    void Run(const Request &request);

private:
    // The value as the PIN column stores it, when the field is the PIN
    // column and the value is a whole PIN in another form: typed without the
    // format's literals, or with separators of its own between the segments
    // (as a report prints it: "01-04-002-005-000"); else empty.
    QString storedPin(const FieldDefinition &field, const QString &value) const;
    QString condition(const FieldDefinition &field, const QString &column, const QString &value,
                      QString &refusal) const;

    ProgramState &m_state;
    ProjectSql m_sql;
    ShowRows m_showRows;
};

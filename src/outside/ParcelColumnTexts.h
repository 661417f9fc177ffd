#pragma once

// The three texts of one parcel that the plug-in documents carry: the
// commons text (the MasterFieldToken of every chosen column that is not long
// binary, joined by "|"), the blob text (those of the long binary columns)
// and the acres text (the acres column's value, "<null>" when it is NULL or
// no acres column is chosen). A token is the column's name, "^", its ADO type
// code, "^" and the value's text: a date the dialect's date-time literal, a
// character value in apostrophes with every apostrophe doubled, long binary
// bytes two to a character, any other value its plain text, NULL "<null>".
//
// One object serves a whole gathering: its two statements are prepared once
// and run again per parcel with the parcel id bound.

#include "base/sql/ProjectSql.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

struct ProgramState;
class QSqlField;

class ParcelColumnTexts {
public:
    struct Texts {
        QString commons;
        QString blobs;
        QString acres;
    };

    ParcelColumnTexts(ProgramState &state, const QStringList &columns, const QString &acresColumn);

    // The texts of the parcel; false when a statement that had to run found
    // no parcel row. Database errors throw DatabaseError.
    bool Read(qint64 parcelId, Texts &texts);

    // The token of one value of a column.
    static QString Token(const QString &name, int adoType, const QVariant &value, const ProgramState &state);
    // The ADO type code of a result column of the parcel table: the field
    // model's when it knows the column, else the closest to the value's type.
    static int AdoTypeOf(const QSqlField &field, const ProgramState &state);

private:
    bool run(QSqlQuery &query, bool &prepared, const QString &baseSql, qint64 parcelId);

    ProgramState &m_state;
    ProjectSql m_sql;
    QStringList m_columns;
    QString m_acresColumn;
    QSqlQuery m_acresQuery;
    QSqlQuery m_columnsQuery;
    QString m_acresSql, m_columnsSql;
    bool m_acresPrepared = false, m_columnsPrepared = false;
};

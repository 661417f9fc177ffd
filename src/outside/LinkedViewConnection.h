#pragma once

#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;
struct ProgramState;

// A linked view's own connection to its database and the statements it runs
// there: whether a join value has related rows, the values among many that
// have, the count and the rows of one value, and the write of an edited cell.
// Join values are always bound, as numbers when the join column holds
// numbers; names are quoted for the linked database's own kind. Failures
// throw DatabaseError (with the statement) or ProgramError.
class LinkedViewConnection {
public:
    enum class Opened {
        Ready,        // connected, the table and its join column exist
        WithoutKind,  // connected, but the database's kind is unknown: no connection is kept
        Unreachable,  // the data source could not be opened (ErrorText() says why)
        MissingTable, // the table or view does not exist there
    };

    // The rows of one join value: the fields as the database describes them
    // and the values of each row.
    struct Rows {
        QSqlRecord fields;
        QVector<QVector<QVariant>> values;
    };

    explicit LinkedViewConnection(ProgramState &state);
    ~LinkedViewConnection();
    LinkedViewConnection(const LinkedViewConnection &) = delete;
    LinkedViewConnection &operator=(const LinkedViewConnection &) = delete;

    // Opens the data source named source ("DSN=" source) with the login and prepares the statements over
    // the table's join column. Throws when the join column is missing or the
    // table cannot be described; the connection is then closed.
    Opened Open(const QString &source, const QString &user, const QString &password, const QString &viewName,
                const QString &viewField);
    void Close();
    bool IsOpen() const { return !m_connectionName.isEmpty(); }
    // The linked database's kind; -1 while none is known.
    long DatabaseType() const { return m_databaseType; }
    QString ErrorText() const { return m_errorText; }

    // Selects the geodatabase version on the connection; an empty version
    // does nothing, and every error is ignored.
    void SetSDEVersion(const QString &version);
    // True when some row's join column equals the value.
    bool HasRelatedRecord(const QString &value);
    // The values among these that have related rows: one statement per
    // filling of a grid (a few for very long lists).
    QSet<QString> RelatedValues(const QStringList &values);
    // The number of rows of the join value.
    long Count(const QString &key);
    // The rows of the join value, sorted by sortField when it is not empty
    // (rows of equal value by the table's key: its primary key, else a
    // unique index the driver reports).
    Rows ReadRows(const QString &key, const QString &sortField, bool descending);
    // The statement ReadRows runs, converted for the linked database (the
    // join value bound).
    QString RowsStatement(const QString &sortField, bool descending) const;
    // Writes the new value of one field of a row read by ReadRows, to that
    // row alone: the row is matched by the table's primary key, else by a
    // unique index the driver reports, else by all its values (pictures
    // included). When the match finds no row or more than one, nothing is
    // written and DatabaseError is thrown (ErrorNumber::RowCannotBeLocated
    // for none, ErrorNumber::TooManyRowsAffected for many), carrying the
    // statement that found it. A connection lost as the value was kept is
    // told by what the row holds on a new connection: nothing thrown when it
    // holds the value, ErrorNumber::ConnectionLostNothingSaved when not,
    // ErrorNumber::ConnectionLostAtCommit when it cannot be read.
    void UpdateValue(const QSqlRecord &fields, const QVector<QVariant> &row, int column,
                     const QVariant &value);
    // The columns that tell the rows read apart: the key UpdateValue finds
    // the first row by (every column where the table has none).
    QStringList RowKeyOf(const Rows &rows) const
    {
        return rows.values.isEmpty() ? QStringList() : rowKey(rows.fields, rows.values.first());
    }
    // Why the table's column cannot hold the number (plain decimals), by the
    // column type's own limits as the linked database describes them; empty
    // when it holds it or the column's type is not known there.
    QString NumberRefusal(const QString &column, const QString &plain) const;

    // The most values one statement of RelatedValues binds.
    static constexpr int MaxValuesPerStatement = 10000;

private:
    QString quoted(const QString &name) const;
    QString converted(const QString &sql) const;
    // The join value as the join column takes it; false when a column of
    // numbers is given a text that is no number (no row can match).
    bool joinValue(const QString &text, QVariant &value) const;
    void run(QSqlQuery &query, const QString &sql, const QVariantList &values);
    // The columns that find the row: a key of the table whose columns all
    // hold a value in the row, else every column.
    QStringList rowKey(const QSqlRecord &fields, const QVector<QVariant> &row) const;
    static void requireOneRow(qint64 rows, const QString &sql);
    // An edit whose connection was lost as it was kept (its commit, or its
    // statement outside a transaction): the row, read on a new connection,
    // says whether it holds the value. Returns when it does; throws
    // ErrorNumber::ConnectionLostNothingSaved when it does not, and
    // ErrorNumber::ConnectionLostAtCommit when it cannot be read.
    void settleLostWrite(const QSqlRecord &fields, const QVector<QVariant> &row, int column,
                         const QVariant &value, const QString &update);
    // The table's primary key, else its first unique index; empty without one.
    QStringList tableKey() const;

    ProgramState &m_state;
    QString m_connectionName;
    long m_databaseType = -1;
    QString m_errorText;
    QString m_viewName;
    QString m_viewField;
    bool m_numericJoin = false;
    // The table's columns as its definition gives them (whether they take
    // Null, which a statement's result may not tell).
    QSqlRecord m_tableFields;
    // What orders rows of equal value in a sorted read.
    QStringList m_orderKey;
    QString m_relatedSql;
    QString m_countSql;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <utility>
#include <optional>

class BackgroundIds;
class DatabaseError;
class KeptQuery;
class QDateTime;
class QSqlDatabase;
class QSqlQuery;
class RegisterStep;
struct OpenConnection;
struct ProgramState;
struct TableColumnNames;

// The project's SQL: the dialect bound to the open connection. Statements are
// written in the base dialect (bracketed names, SUBSTRING, {_}) and
// converted here; names from the configuration are quoted, texts escaped and
// values bound. It reads the connection part of the program state at each
// call, so it follows a change of project.
//
// A statement names the configured tables and columns by placeholders, the
// names of the state's members in braces, which Statement fills with the
// quoted names and converts:
//     sql.Select(sql.Statement("SELECT {colPin} FROM {tblParcels} WHERE {colParcelID} = ?"), {id});
class ProjectSql {
public:
    explicit ProjectSql(const OpenConnection &connection) : m_connection(connection) {}
    ProjectSql(const OpenConnection &connection, const TableColumnNames &names)
        : m_connection(connection), m_names(&names)
    {
    }
    explicit ProjectSql(const ProgramState &state);

    // A table or column name quoted for the open connection.
    QString Quoted(const QString &name) const;
    // The column (by its name) as the open connection's database compares
    // it (SqlDialect::ComparisonForm), in the connection's dialect.
    QString Compared(const QString &name) const;
    // A base-dialect statement in the open connection's dialect.
    QString Convert(const QString &sql) const;
    // The base-dialect text with each placeholder filled: "{colPin}" becomes
    // Quoted(colPin) of the names this was made with. Braces inside string
    // literals ('{_}'), quoted names and brackets are left as they stand, and
    // so is a brace not followed by a name and "}" ({_}, {fn ...}). A
    // placeholder naming no member, or a ProjectSql made without the names,
    // is a fault of the program's own: it throws std::logic_error. The
    // filled text is kept for the connection, so each text is filled once.
    QString Filled(const QString &text) const;
    // The text filled and converted: Convert(Filled(text)).
    QString Statement(const QString &text) const;
    // A text as the inside of a string literal.
    QString Escaped(const QString &text) const;
    // The inside of a LIKE literal that matches the text and then anything:
    // the text escaped with "_" matched as itself (the conversion gives the
    // literal its ESCAPE clause), then "%". "%" in the text stays a wildcard.
    QString LikeStart(const QString &text) const;
    // A whole LIKE literal with its ESCAPE clause that matches the prefix
    // literally ("\", "%" and "_" included) and then anything.
    QString LikePrefix(const QString &prefix) const;
    // A date and time (to the second; the date alone without withTime) as
    // the bound value the open connection stores as it would store its date
    // literal: the text "yyyy-MM-dd HH:mm:ss", the date itself for Oracle.
    QVariant DateValue(const QDateTime &when, bool withTime = true) const;

    // The open connection's database (not opened again when closed).
    QSqlDatabase Database() const;

    // Every statement of the program runs through the calls below. Each
    // throws DatabaseError with the statement when it fails; its number is
    // the driver's (DatabaseError::FromSqlError), or the one FailingAs gave.
    //
    // Prepares the converted statement on the query, binds the values in
    // order and runs it. The query may be on another connection (a linked
    // view's); it runs as it is.
    void Execute(QSqlQuery &query, const QString &convertedSql, const QVariantList &values = {}) const;
    // A forward-only query on the open connection that has run the statement.
    QSqlQuery Select(const QString &convertedSql, const QVariantList &values = {}) const;
    // Runs a statement that changes rows on the open connection; the number
    // of rows it changed.
    int Change(const QString &convertedSql, const QVariantList &values = {}) const;
    // A statement prepared once and run many times: Prepare, then Rerun with
    // each row's values.
    void Prepare(QSqlQuery &query, const QString &convertedSql) const;
    void Rerun(QSqlQuery &query, const QVariantList &values) const;
    // A statement the program runs over and over with other values (the
    // genealogy's reads, at every node): prepared once on the open connection
    // and kept there (StatementCache), then run with the values through
    // Rerun, so that each run is hooked, recorded and refused while the
    // register is held as any other. Read the rows through the KeptQuery; it
    // finishes the query when it ends. A statement that fails is no longer
    // kept. Where nothing is kept (an ODBC connection, the statement already
    // being read) the statement is prepared for this run alone.
    KeptQuery Kept(const QString &convertedSql, const QVariantList &values = {}) const;
    // Starts a reading statement on the reader's copy of the open connection,
    // on its own thread, beside what the caller reads here meanwhile; hooked
    // and recorded as here. False, and nothing started, where the statement
    // has to run here: a transaction open here (a copy would not see its
    // changes), a database a copy cannot open (an in-memory SQLite one, an
    // ODBC source), a statement that writes, or a test's statement hook set
    // (its statements run here, in the order it has always seen them).
    bool StartBeside(BackgroundIds &reader, const QString &convertedSql) const;
    // Drops the statements kept for the open connection: before it closes.
    // A statement that changes the schema (CREATE, ALTER, DROP) drops them
    // itself.
    void ForgetKept() const;
    // How many statements are kept for the open connection.
    int KeptCount() const;

    // The same SQL whose failures raise the given number, for the callers
    // whose error text has always shown a fixed one; meeting another clerk's
    // transaction (a clash, a lock held past the lock wait) keeps its own.
    ProjectSql FailingAs(long number) const;
    // The same SQL refusing a Select while the open connection is closed:
    // DatabaseError ErrorNumber::DatabaseFailure "The database connection is
    // not open." with the statement, before anything runs (the parcel tree's
    // and grid's reads have always said so).
    ProjectSql WhileOpen() const;
    // The same SQL quoting names and converting statements for a database of
    // another kind (an outside database's, run with Execute on its query).
    ProjectSql OfKind(long databaseType) const;

    // What a query reads: its field names and each row's values in field order.
    struct Rows {
        QStringList fields;
        QList<QVector<QVariant>> values;
    };
    // Reads the query's remaining rows (at most limit of them when limit is
    // not negative); the field names also when it reads none. A statement
    // that fails on the way raises its DatabaseError (QueryRows::Next), never
    // the rows before.
    static Rows ReadRows(QSqlQuery &query, qsizetype limit = -1);

    // Whole-number ids joined by commas for IN (...): "3,5,8". Ids given as
    // texts are read as whole numbers first; a text that is none raises
    // ErrorNumber::TypeMismatch, so no text reaches the statement.
    template <class Ids> static QString IdList(const Ids &ids)
    {
        QStringList parts;
        for (const auto &id : ids)
            parts << QString::number(qlonglong(id));
        return parts.join(QLatin1Char(','));
    }
    static QString IdList(const QStringList &ids);

    // Runs read, which reads the rows of the statement: an error it raises
    // (a missing field, a Null where a value is needed) leaves as a
    // DatabaseError carrying the statement, with the error's own number and
    // text, so that the boundary shows the statement as it does for the
    // statement's own failure. A DatabaseError that carries a statement
    // already keeps it.
    //     const QString sql = ...;
    //     QSqlQuery rows = project.Select(sql);
    //     ProjectSql::WhileReading(sql, [&] { while (QueryRows::Next(rows)) ... });
    template <class Read> static decltype(auto) WhileReading(const QString &sql, Read &&read)
    {
        try {
            return std::forward<Read>(read)();
        } catch (...) {
            RethrowWithStatement(sql);
        }
    }
    // Inside a catch block: the error being handled, carrying the statement.
    [[noreturn]] static void RethrowWithStatement(const QString &sql);

    // True for a statement that may change the database: anything but a
    // SELECT (or a WITH that only reads).
    static bool Writes(const QString &sql);

    // For tests: while set, each statement is handed to the hook just before
    // it runs; a DatabaseError the hook throws fails the statement.
    using StatementHook = std::function<void(const QString &sql)>;
    static void SetStatementHook(StatementHook hook);
    // For benchmarks: while set, each statement is handed over with its
    // values just before it runs, beside the hook above.
    using StatementRecorder = std::function<void(const QString &sql, const QVariantList &values)>;
    static void SetStatementRecorder(StatementRecorder recorder);

private:
    [[noreturn]] void fail(const QSqlQuery &query, const QString &sql) const;
    [[noreturn]] void fail(const QSqlQuery &query, const QString &sql, const DatabaseError &error) const;
    // The connection the query runs on when the program opens it again once
    // lost: the open connection, a linked view's; else an invalid one.
    QSqlDatabase connectionOf(const QSqlQuery &query) const;
    // Opens db again when it was lost (LostConnection) and makes query
    // afresh on it; true when it did.
    bool reopenIfLost(QSqlDatabase db, QSqlQuery &query, const QString &sql) const;
    // The query made anew on a connection opened again.
    void queryOnNewConnection(QSqlDatabase db, QSqlQuery &query) const;
    // True when the statement can be run again on a new connection: a read
    // that met a lost connection outside a transaction, or the first
    // statement of a transaction (begun again on the new one).
    bool readAgain(QSqlDatabase db, QSqlQuery &query, const QString &sql, const DatabaseError &error) const;
    // Runs the statement on the query; false when it failed.
    static bool run(QSqlQuery &query, const QString &convertedSql, const QVariantList &values);
    // The statement on query as a step that may wait for the register.
    RegisterStep step(const QSqlQuery &query) const;
    long databaseType() const;
    void beforeStatement(const QString &sql, const QVariantList &values) const;
    // While a command holds the register and waits, a writing statement on
    // the open connection that is not its own is refused (DatabaseError
    // ErrorNumber::RegisterInUse naming the command) and changes nothing.
    void refuseWhileHeld(const QSqlQuery &query, const QString &sql) const;
    static bool changesSchema(const QString &sql);

    const OpenConnection &m_connection;
    const TableColumnNames *m_names = nullptr;
    std::optional<long> m_failureNumber;
    std::optional<long> m_databaseType;
    bool m_whileOpen = false;
};

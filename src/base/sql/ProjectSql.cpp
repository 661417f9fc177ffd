/*
 * Turns statement texts with name placeholders into the connection's SQL dialect and runs them.
 * Text goes through Filled and then Convert; the result goes to Select, Change or Execute for a
 * single run, or to Kept, which reuses prepared statements from the connection's cache through
 * Prepare and Rerun. Both ways of running refuse writes while the register is held, reopen a lost
 * connection first, report the statement to the recorder and hook, and retry where readAgain
 * allows it. Failures end in fail, which picks the error number. The recorder and hook are shared
 * by the whole program.
 */
#include "base/sql/ProjectSql.h"

#include "base/sql/ExactNumbers.h"

#include "base/errors/ErrorBoundary.h"
#include "base/sql/KeptQuery.h"
#include "base/state/OpenConnection.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterHold.h"
#include "base/sql/StatementCache.h"
#include "base/sql/StatementTexts.h"
#include "platform/db/BackgroundIds.h"
#include "platform/db/BusyEvent.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/LostConnection.h"
#include "platform/db/UnchangingFile.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlTokenizer.h"
#include "platform/db/StatementFailure.h"
#include "platform/db/ThreadConnection.h"
#include "platform/db/TransactionGuard.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

// The names are kept by address and not copied, so they must outlive this object and the copies
// made from it.
ProjectSql::ProjectSql(const ProgramState &state) : m_connection(state), m_names(&state.Names()) {}

long ProjectSql::databaseType() const
{
    // A kind set by OfKind wins over the connection's own, for quoting, escaping and conversion
    // alike.
    return m_databaseType.value_or(m_connection.databaseType);
}

QString ProjectSql::Quoted(const QString &name) const
{
    return m_connection.sqlDialect->QuoteIdentifier(databaseType(), name);
}

QString ProjectSql::Compared(const QString &name) const
{
    return m_connection.sqlDialect->ComparisonForm(databaseType(), Quoted(name));
}

QString ProjectSql::Convert(const QString &sql) const
{
    return m_connection.sqlDialect->ConvertSql(databaseType(), sql);
}

namespace {

// The name of the placeholder that starts at from ("{colPin}"), empty when
// the brace opens none.
QStringView placeholderAt(const QString &text, qsizetype from)
{
    // A name is an ASCII letter followed by ASCII letters, digits or underscores up to the closing
    // brace. So "{_}", which the LIKE helpers below write, is no placeholder and passes through
    // Filled unchanged.
    qsizetype end = from + 1;
    if (end >= text.size() || !text.at(end).isLetter() || text.at(end).unicode() > 127)
        return {};
    while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'_') &&
           text.at(end).unicode() <= 127)
        ++end;
    if (end >= text.size() || text.at(end) != u'}')
        return {};
    // For "{colPin}" at 0 the loop stops at the brace at 7, and mid(1, 6) gives "colPin". The view
    // points into the text, which must outlive it.
    return QStringView(text).mid(from + 1, end - from - 1);
}

} // namespace

QString ProjectSql::Filled(const QString &text) const
{
    if (!m_names)
        throw std::logic_error("ProjectSql::Filled: made without the table and column names");
    // Filled texts are kept per connection, database kind and set of names, since each of these
    // can change the result; a text met again skips the scan below.
    StatementTexts &texts = StatementTexts::For(m_connection.adoConnection, databaseType(), *m_names);
    if (const QString *kept = texts.Find(text))
        return *kept;
    QString filled;
    qsizetype at = 0;
    while (at < text.size()) {
        // Strings, quoted names and comments are read as the dialect's
        // tokenizer reads them, and keep what looks like a placeholder.
        const qsizetype end = SqlTokenizer::EndOfQuotedOrSpace(text, at);
        // A quoted or blank stretch is copied whole. Without this step a brace inside a string
        // literal could be taken for a placeholder.
        if (end > at) {
            filled += QStringView(text).mid(at, end - at);
            at = end;
            continue;
        }
        const QChar c = text.at(at);
        const QStringView name = c == u'{' ? placeholderAt(text, at) : QStringView();
        // A brace that opens no placeholder is ordinary text and is copied like other characters.
        if (name.isEmpty()) {
            filled += c;
            ++at;
            continue;
        }
        // An unknown name is a mistake in the program's own text, so it throws here with that text
        // before the database sees a half-filled statement.
        const QString *member = StatementTexts::Named(*m_names, name);
        if (!member)
            throw std::logic_error(
                ("ProjectSql::Filled: no name {" + name.toString() + "} in: " + text).toStdString());
        filled += Quoted(*member);
        // The two extra characters are the braces: "{colPin}" moves on by 6 + 2 = 8.
        at += name.size() + 2;
    }
    return texts.Add(text, filled);
}

QString ProjectSql::Statement(const QString &text) const
{
    // Names are filled in first, so that the conversion sees the complete statement.
    return Convert(Filled(text));
}

QString ProjectSql::Escaped(const QString &text) const
{
    return m_connection.sqlDialect->EscapeText(databaseType(), text);
}

QString ProjectSql::LikeStart(const QString &text) const
{
    // The result carries no quotes of its own; the caller puts them around it. An underscore in
    // the text is bracketed as "{_}" and the closing percent sign matches whatever follows.
    return Escaped(QString(text).replace(QLatin1String("_"), QLatin1String("{_}"))) + QLatin1Char('%');
}

QString ProjectSql::LikePrefix(const QString &prefix) const
{
    QString pattern = Escaped(prefix);
    // Backslashes are doubled before the percent signs are escaped; in the other order the
    // backslash just added before a percent sign would be doubled too. A prefix of 5%_ becomes
    // '5\%{_}%' ESCAPE '\', quotes included, so the caller adds none.
    pattern.replace(u'\\', QLatin1String("\\\\"));
    pattern.replace(u'%', QLatin1String("\\%"));
    pattern.replace(u'_', QLatin1String("{_}"));
    return QLatin1Char('\'') + pattern + QLatin1String("%' ESCAPE '\\'");
}

QVariant ProjectSql::DateValue(const QDateTime &when, bool withTime) const
{
    // Milliseconds are cut off, not rounded: 10:15:30.900 becomes 10:15:30. Oracle gets a date
    // value to bind, the other kinds get ISO-style text.
    const QDateTime seconds = when.addMSecs(-when.time().msec());
    if (databaseType() == DatabaseType::Oracle)
        return withTime ? QVariant(seconds) : QVariant(seconds.date());
    return seconds.toString(withTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

QSqlDatabase ProjectSql::Database() const
{
    // The false keeps Qt from opening a closed connection as a side effect of looking it up;
    // reopening is left to the steps that check for a loss.
    return QSqlDatabase::database(m_connection.adoConnection, false);
}

namespace {
ProjectSql::StatementHook &statementHook()
{
    // A static inside the function is built at first use, so setting a hook does not depend on the
    // order in which source files are initialised.
    static ProjectSql::StatementHook hook;
    return hook;
}

ProjectSql::StatementRecorder &statementRecorder()
{
    static ProjectSql::StatementRecorder recorder;
    return recorder;
}
} // namespace

void ProjectSql::SetStatementHook(StatementHook hook)
{
    statementHook() = std::move(hook);
}

void ProjectSql::SetStatementRecorder(StatementRecorder recorder)
{
    statementRecorder() = std::move(recorder);
}

void ProjectSql::beforeStatement(const QString &sql, const QVariantList &values) const
{
    // The recorder gets the statement with its values, and before the hook, which sees the text
    // alone. Either may be unset.
    if (const StatementRecorder &recorder = statementRecorder())
        recorder(sql, values);
    if (const StatementHook &hook = statementHook())
        hook(sql);
}

bool ProjectSql::StartBeside(BackgroundIds &reader, const QString &convertedSql) const
{
    const QSqlDatabase db = Database();
    // False means nothing was started. An open transaction rules the side read out because its
    // uncommitted rows would not show on another connection, and a set hook rules it out because
    // it is not called on this path.
    if (!db.isOpen() || statementHook() || Writes(convertedSql) ||
        TransactionGuard::IsOpenOn(db.connectionName()))
        return false;
    const QString driver = db.driverName();
    if ((driver != QLatin1String("QSQLITE") && driver != QLatin1String("QPSQL")) ||
        !ThreadConnection::SeesTheSame(db.connectionName()))
        return false;
    // Recorded only once every condition has passed, so a declined statement is not recorded here.
    // The list of values is empty because the text must carry its values itself.
    if (const StatementRecorder &recorder = statementRecorder())
        recorder(convertedSql, {});
    reader.Start(db.connectionName(), convertedSql);
    return true;
}

bool ProjectSql::Writes(const QString &sql)
{
    return SqlTokenizer::Writes(sql);
}

void ProjectSql::refuseWhileHeld(const QSqlQuery &query, const QString &sql) const
{
    const RegisterHold *hold = m_connection.registerHold.get();
    // An away holder is looked at first and decides the message; a transaction running inside
    // another command counts only when there is none.
    const bool holderAway = hold && hold->HolderAway();
    // A transaction open under a dialog's event loop: its command waits too.
    const bool inside = !holderAway && TransactionGuard::RunningInsideOn(query.driver());
    // Reads go on while the register is held; only a statement that writes is refused.
    if ((!holderAway && !inside) || !Writes(sql))
        return;
    // Another connection (a linked view's, an outside source's) is not the register.
    const QSqlDatabase db = Database();
    // Drivers are compared because two handles to the same connection share one driver object.
    if (!db.isValid() || query.driver() != db.driver())
        return;
    throw DatabaseError(ErrorNumber::RegisterInUse,
                        holderAway
                            ? RegisterHold::InUseText(hold->Holder())
                            : QStringLiteral("Another command is writing to the database; try again when it "
                                             "ends."),
                        sql);
}

RegisterStep ProjectSql::step(const QSqlQuery &query) const
{
    // Another connection (a linked view's, an outside source's) keeps its own wait.
    QSqlDatabase db = Database();
    // The flag tells the step whether the query runs on the register's own connection.
    return RegisterStep(db, db.isValid() && query.driver() == db.driver());
}

void ProjectSql::fail(const QSqlQuery &query, const QString &sql) const
{
    // Takes the error from the query's last failure, so the query must not have been replaced or
    // run again since.
    fail(query, sql, StatementFailure::Of(query, sql));
}

void ProjectSql::fail(const QSqlQuery &query, const QString &sql, const DatabaseError &error) const
{
    // Meeting another clerk's transaction, a register that may only be read,
    // or a lost connection, keeps its own number and words.
    if (m_failureNumber && !error.HasPlainWords())
        throw DatabaseError(*m_failureNumber, DatabaseError::TextOf(query.lastError(), query.driver()), sql);
    throw error;
}

ProjectSql ProjectSql::FailingAs(long number) const
{
    // The setting goes on a copy, so it holds for the calls made through the returned object and
    // leaves this one as it was.
    ProjectSql sql(*this);
    sql.m_failureNumber = number;
    return sql;
}

ProjectSql::Rows ProjectSql::ReadRows(QSqlQuery &query, qsizetype limit)
{
    Rows rows;
    const QSqlRecord record = query.record();
    const int count = record.count();
    for (int f = 0; f < count; ++f)
        rows.fields << record.fieldName(f);
    // Worked out once from the record and then applied to each row.
    const ExactNumbers::Columns numbers = ExactNumbers::ColumnsOf(record);
    // The limit is tested before the cursor moves, so no row beyond it is fetched. With a limit of
    // 0 the field names are still filled and no row is read; a negative limit reads to the end.
    while ((limit < 0 || rows.values.size() < limit) && QueryRows::Next(query)) {
        QVector<QVariant> values(count);
        for (int f = 0; f < count; ++f)
            values[f] = query.value(f);
        ExactNumbers::Tidy(numbers, values);
        rows.values << values;
    }
    return rows;
}

QString ProjectSql::IdList(const QStringList &ids)
{
    QList<qlonglong> numbers;
    numbers.reserve(ids.size());
    for (const QString &id : ids) {
        bool ok = false;
        // Each id passes through a number before it reaches SQL text: " 12 " becomes 12, while
        // "12a" or an empty text throws a type mismatch. One bad id refuses the whole list.
        numbers << id.trimmed().toLongLong(&ok);
        if (!ok)
            throw ProgramError::With(ErrorNumber::TypeMismatch, "\"" + id + "\" is not a whole-number id");
    }
    return IdList(numbers);
}

ProjectSql ProjectSql::WhileOpen() const
{
    ProjectSql sql(*this);
    // Select checks this flag and throws on a closed connection, except one that is lost or whose
    // file changed.
    sql.m_whileOpen = true;
    return sql;
}

ProjectSql ProjectSql::OfKind(long type) const
{
    ProjectSql sql(*this);
    // Changes the dialect the texts are written in, not the connection they run on.
    sql.m_databaseType = type;
    return sql;
}

void ProjectSql::RethrowWithStatement(const QString &sql)
{
    try {
        // Rethrows the exception being handled, so this may be called only from within a catch
        // block; elsewhere the bare throw ends the program.
        throw;
    } catch (const DatabaseError &e) {
        // An error that already names its statement passes unchanged, so the innermost statement
        // is the one reported.
        if (!e.LastQuery().isEmpty())
            throw;
        throw DatabaseError(e.Number(), e.Description(), sql);
    } catch (const std::exception &e) {
        throw DatabaseError(ErrorBoundary::NumberOf(e), ErrorBoundary::DescriptionOf(e), sql);
    }
}

bool ProjectSql::changesSchema(const QString &sql)
{
    qsizetype i = 0;
    // Leading blanks and opening brackets are skipped. The test is on the start of the text alone,
    // and a false match costs no more than preparing the kept statements again.
    while (i < sql.size() && (sql.at(i).isSpace() || sql.at(i) == u'('))
        ++i;
    const QStringView rest = QStringView(sql).mid(i);
    for (const char *word : {"CREATE", "ALTER", "DROP"})
        if (rest.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

QSqlDatabase ProjectSql::connectionOf(const QSqlQuery &query) const
{
    const QSqlDatabase db = Database();
    if (db.isValid() && query.driver() == db.driver())
        return db;
    // A linked view's connection, or none the program opens again.
    return LostConnection::Kept(query.driver());
}

bool ProjectSql::reopenIfLost(QSqlDatabase db, QSqlQuery &query, const QString &sql) const
{
    // True means the query object was replaced and has nothing prepared or bound, so a caller that
    // relied on a prepared statement must prepare it again, as Rerun does.
    if (!db.isValid() || !LostConnection::ReopenIfLost(db, sql))
        return false;
    queryOnNewConnection(db, query);
    return true;
}

void ProjectSql::queryOnNewConnection(QSqlDatabase db, QSqlQuery &query) const
{
    // What was prepared on the lost connection is gone with it.
    if (db.driver() == Database().driver())
        ForgetKept();
    // Read before the assignment, because a new query starts without the setting and the rows
    // would then be fetched differently.
    const bool forwardOnly = query.isForwardOnly();
    query = QSqlQuery(db);
    query.setForwardOnly(forwardOnly);
}

bool ProjectSql::readAgain(QSqlDatabase db, QSqlQuery &query, const QString &sql,
                           const DatabaseError &error) const
{
    // A transaction that met the loss at its first statement had done
    // nothing: it begins again on a new connection.
    if (error.Number() == ErrorNumber::ConnectionLostNothingSaved && db.isValid() &&
        TransactionGuard::BeginAgain(db)) {
        queryOnNewConnection(db, query);
        return true;
    }
    // A read outside a transaction changed nothing: it is read once more on
    // a new connection. A write is told (the command is given again).
    return error.Number() == ErrorNumber::ConnectionLost && !Writes(sql) && reopenIfLost(db, query, sql);
}

bool ProjectSql::run(QSqlQuery &query, const QString &convertedSql, const QVariantList &values)
{
    // The PostgreSQL driver prepares a statement on the server, runs it and
    // frees it again: three round trips where a statement without values
    // needs one, which a busy server makes felt at each step of the start.
    if (values.isEmpty() && query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL)
        return query.exec(convertedSql);
    // Values are bound by position, so their order must be that of the placeholders in the
    // statement.
    if (!query.prepare(convertedSql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

void ProjectSql::Execute(QSqlQuery &query, const QString &convertedSql, const QVariantList &values) const
{
    // Comes first, so a refused write neither clears the kept statements nor reopens the
    // connection.
    refuseWhileHeld(query, convertedSql);
    // A kept statement may stand on what the schema change alters.
    if (changesSchema(convertedSql))
        ForgetKept();
    // The connection is looked up while the query still has its first driver; the reopening here
    // and the retries below go through this handle.
    const QSqlDatabase kept = connectionOf(query);
    // Must come before the step is made, which compares the query's present driver with the
    // connection's.
    reopenIfLost(kept, query, convertedSql);
    // The hook sees the statement as it runs: its wait set, the cursor shown.
    const RegisterStep step = this->step(query);
    beforeStatement(convertedSql, values);
    if (run(query, convertedSql, values))
        return TransactionGuard::Ran(query.driver());
    // Taken before any retry, since readAgain may replace the query and its last error with it.
    DatabaseError error = StatementFailure::Of(query, convertedSql);
    // An ODBC driver manager that pools connections may hand the new
    // connection an idle one the same server restart ended: it is opened
    // once more.
    const int tries = kept.isValid() && kept.driverName() == QLatin1String("QODBC") ? 2 : 1;
    // ODBC allows two retries, so three runs at most; the others allow one. The loop also stops as
    // soon as readAgain declines, as it does for a lost write outside a transaction, and the
    // latest error is the one thrown.
    for (int i = 0; i < tries && readAgain(kept, query, convertedSql, error); ++i) {
        if (run(query, convertedSql, values))
            return TransactionGuard::Ran(query.driver());
        error = StatementFailure::Of(query, convertedSql);
    }
    fail(query, convertedSql, error);
}

QSqlQuery ProjectSql::Select(const QString &convertedSql, const QVariantList &values) const
{
    // A connection due to be opened again (lost, or its file changed) is.
    if (m_whileOpen && !Database().isOpen() && !LostConnection::IsLost(Database()) &&
        !UnchangingFile::Changed(Database()))
        throw DatabaseError(ErrorNumber::DatabaseFailure,
                            QStringLiteral("The database connection is not open."), convertedSql);
    QSqlQuery query(Database());
    // The rows can be stepped through once, in order, which spares the driver from keeping those
    // already read.
    query.setForwardOnly(true);
    Execute(query, convertedSql, values);
    return query;
}

int ProjectSql::Change(const QString &convertedSql, const QVariantList &values) const
{
    QSqlQuery query(Database());
    Execute(query, convertedSql, values);
    // Qt gives -1 when the driver cannot tell the number of rows.
    return query.numRowsAffected();
}

void ProjectSql::Prepare(QSqlQuery &query, const QString &convertedSql) const
{
    // A statement belongs to the connection it was prepared on, so a lost one is reopened first.
    // Nothing is run here; the refusal, the recorder and the hook come with Rerun.
    reopenIfLost(connectionOf(query), query, convertedSql);
    if (!query.prepare(convertedSql))
        fail(query, convertedSql);
}

void ProjectSql::Rerun(QSqlQuery &query, const QVariantList &values) const
{
    // The text is copied before the reopening, because the query that takes this one's place does
    // not know it.
    const QString sql = query.lastQuery();
    refuseWhileHeld(query, sql);
    const QSqlDatabase kept = connectionOf(query);
    // The replaced query has lost its prepared statement, so it is prepared again before values
    // are bound.
    if (reopenIfLost(kept, query, sql))
        Prepare(query, sql);
    const RegisterStep step = this->step(query);
    beforeStatement(sql, values);
    // Binds the values on each run, since a query replaced for the retry has none bound.
    const auto rerun = [&] {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        return query.exec();
    };
    if (rerun())
        return TransactionGuard::Ran(query.driver());
    const DatabaseError error = StatementFailure::Of(query, sql);
    // There is one retry; if it fails as well, its own error is thrown and not the first one.
    if (readAgain(kept, query, sql, error)) {
        Prepare(query, sql);
        if (rerun())
            return TransactionGuard::Ran(query.driver());
        fail(query, sql);
    }
    fail(query, sql, error);
}

KeptQuery ProjectSql::Kept(const QString &convertedSql, const QVariantList &values) const
{
    StatementCache *cache = m_connection.statementCache.get();
    const QSqlDatabase db = Database();
    // Without a cache the statement is prepared for this one run and goes when its last holder
    // does.
    std::shared_ptr<QSqlQuery> query =
        cache ? cache->Find(m_connection.adoConnection, db, convertedSql) : std::shared_ptr<QSqlQuery>();
    if (!query) {
        query = std::make_shared<QSqlQuery>(db);
        query->setForwardOnly(true);
        Prepare(*query, convertedSql);
        // Added before its first run; if that run throws, the handler below takes it out again.
        if (cache && StatementCache::Keeps(db))
            cache->Add(convertedSql, query);
    }
    // Made before the run, so the cursor is also closed when Rerun throws, unless the connection
    // was reopened. The shared pointer keeps the query alive even if Rerun reopens the connection
    // and thereby clears the cache.
    KeptQuery kept(query);
    try {
        Rerun(*query, values);
    } catch (...) {
        // Prepared afresh next time: the failure may be the statement's own.
        if (cache)
            cache->Remove(convertedSql, query);
        throw;
    }
    return kept;
}

void ProjectSql::ForgetKept() const
{
    // Clearing drops the cache's own references; a statement still held by a KeptQuery lives until
    // that ends.
    if (StatementCache *cache = m_connection.statementCache.get())
        cache->Clear();
}

int ProjectSql::KeptCount() const
{
    const StatementCache *cache = m_connection.statementCache.get();
    return cache ? cache->Count() : 0;
}

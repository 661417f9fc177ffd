/*
 * Turns a driver's error into the program's own numbers and texts. FromSqlError puts the Is...
 * tests in a fixed order and the first match wins; an error that matches none keeps the driver's
 * number and words. The tests read five-character SQLSTATEs, from the error or given beside it,
 * and SQLite's result codes, which count only when the driver is known to reach SQLite. The tests
 * on numbers then sort finished errors into groups for callers.
 */
#include "platform/db/DatabaseError.h"

#include "platform/db/DriverMarks.h"
#include "platform/db/OdbcDriverManager.h"
#include "platform/db/SqlTokenizer.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>

DatabaseError::DatabaseError(long number, const QString &description, const QString &lastQuery)
    : ProgramError(number, description), m_lastQuery(lastQuery)
{
}

// A code that is no decimal number, such as 42P01, or that is 0 becomes GeneralFailure, while
// 23505 is kept as 23505.
long DatabaseError::NumberOf(const QSqlError &error)
{
    bool ok = false;
    const long n = error.nativeErrorCode().toLong(&ok);
    return ok && n != 0 ? n : ErrorNumber::GeneralFailure;
}

namespace {

// The state may stand in the error's native code or come separately from the statement, so a match
// in either is enough.
bool hasState(const QSqlError &error, const QString &sqlState, QLatin1String wanted)
{
    return error.nativeErrorCode().trimmed() == wanted || sqlState.trimmed() == wanted;
}

// SQLite's code of the error, or -1: its numbers mean nothing of the kind to
// another database.
int sqliteCode(const QSqlError &error, const QSqlDriver *driver)
{
    // compare gives 0 for equal names, so this leaves only when neither the driver's type nor the
    // name ODBC reports is SQLite.
    if (!driver ||
        (driver->dbmsType() != QSqlDriver::SQLite &&
         OdbcDriverManager::DbmsName(driver).compare(QLatin1String("SQLite"), Qt::CaseInsensitive)))
        return -1;
    bool ok = false;
    const int code = error.nativeErrorCode().trimmed().toInt(&ok);
    return ok ? code : -1;
}

// SQLite's extended codes carry the primary code in their low byte: 517 is 2 * 256 + 5, a kind of
// busy, and 776 is 3 * 256 + 8, a kind of read-only. Masking with 0xff therefore catches a whole
// family.
constexpr int SqliteBusy = 5, SqliteLocked = 6, SqliteReadOnly = 8, SqliteIoError = 10, SqliteCorrupt = 11,
              SqliteFull = 13, SqliteNotADatabase = 26, SqliteBusySnapshot = 517,
              SqliteReadOnlyRollback = 776;

} // namespace

bool DatabaseError::IsClash(const QSqlError &error, const QSqlDriver *driver, const QString &sqlState)
{
    // PostgreSQL's deadlock and serialization failures: the server gave up this transaction
    // because of another one.
    if (hasState(error, sqlState, QLatin1String("40P01")) ||
        hasState(error, sqlState, QLatin1String("40001")))
        return true;
    const int code = sqliteCode(error, driver);
    // The snapshot code is compared whole, since its low byte is that of plain busy. The code >= 0
    // test keeps the -1 of another database out of the masking.
    return code == SqliteBusySnapshot || (code >= 0 && (code & 0xff) == SqliteLocked);
}

bool DatabaseError::IsBusy(const QSqlError &error, const QSqlDriver *driver, const QString &sqlState)
{
    // PostgreSQL's state for a lock that could not be had.
    if (hasState(error, sqlState, QLatin1String("55P03")))
        return true;
    const int code = sqliteCode(error, driver);
    // 517 & 0xff is 5 too, so the snapshot code is left out by name: it is a clash, which waiting
    // longer would not cure.
    return code >= 0 && code != SqliteBusySnapshot && (code & 0xff) == SqliteBusy;
}

bool DatabaseError::IsLost(const QSqlError &error, const QSqlDriver *driver, const QString &sqlState)
{
    for (const QString &state : {error.nativeErrorCode().trimmed(), sqlState.trimmed()}) {
        // Only a five-character state is looked at, so a shorter native number cannot match by its
        // first digits.
        if (state.size() != 5)
            continue;
        // Class 08 holds the connection failures; the 57P states are a server shutting down,
        // crashing or not yet taking connections.
        if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
            state == QLatin1String("57P02") || state == QLatin1String("57P03"))
            return true;
    }
    // Without an error, a connection that is merely closed does not count as lost.
    if (!driver || error.type() == QSqlError::NoError)
        return false;
    // PostgreSQL's driver gives a broken link no state: its connection is
    // bad. An ODBC driver may give it a general one: its connection is dead.
    return (driver->dbmsType() == QSqlDriver::PostgreSQL && !driver->isOpen()) ||
           OdbcDriverManager::ConnectionDead(driver);
}

bool DatabaseError::IsReadOnly(const QSqlError &error, const QSqlDriver *driver)
{
    // This takes in 776 as well, so a caller that tells an interrupted save apart must look for
    // that code first.
    const int code = sqliteCode(error, driver);
    return code >= 0 && (code & 0xff) == SqliteReadOnly;
}

bool DatabaseError::IsFull(const QSqlError &error, const QSqlDriver *driver, const QString &sqlState)
{
    // PostgreSQL's state for a full disk.
    if (hasState(error, sqlState, QLatin1String("53100")))
        return true;
    const int code = sqliteCode(error, driver);
    return code >= 0 && (code & 0xff) == SqliteFull;
}

bool DatabaseError::IsDamaged(const QSqlError &error, const QSqlDriver *driver)
{
    const int code = sqliteCode(error, driver);
    // Not a database is a primary code of its own, met when the file's content is not SQLite's, so
    // it is tested beside corrupt.
    return code >= 0 && ((code & 0xff) == SqliteCorrupt || (code & 0xff) == SqliteNotADatabase);
}

bool DatabaseError::IsLoginRefused(const QSqlError &error, const QString &sqlState)
{
    // Class 28 is the standard's class for a refused authorization, whatever the last three
    // characters are.
    for (const QString &state : {error.nativeErrorCode().trimmed(), sqlState.trimmed()})
        if (state.size() == 5 && state.startsWith(QLatin1String("28")))
            return true;
    // The server's words as the server's own driver gives them.
    static const char *const refusals[] = {
        "password authentication failed", "is not permitted to log in", "pg_hba.conf",
        "authentication failed for user", "no password supplied",       "does not have CONNECT privilege",
    };
    // Both texts are searched, since the server's words may arrive in either.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    for (const char *refusal : refusals)
        if (text.contains(QLatin1String(refusal), Qt::CaseInsensitive))
            return true;
    // The role's name stands in the middle of the sentence, so a fixed text cannot match it: role
    // "clerk" does not exist fits the pattern.
    static const QRegularExpression unknownRole(QStringLiteral("role \"[^\"]*\" does not exist"));
    return unknownRole.match(text).hasMatch();
}

bool DatabaseError::IsWriteRefused(const QSqlError &error, const QString &sqlState)
{
    // The state for a missing privilege, which is the login's lack and not a register that is
    // read-only as a whole.
    return hasState(error, sqlState, QLatin1String("42501"));
}

DatabaseError DatabaseError::FromSqlError(const QSqlError &error, const QString &lastQuery,
                                          const QSqlDriver *driver, const QString &sqlState)
{
    // The clash comes before all else, as it has a number of its own though SQLite counts one form
    // of it as busy.
    if (IsClash(error, driver, sqlState))
        return Of(ErrorNumber::ChangedAtTheSameMoment, lastQuery);
    if (IsBusy(error, driver, sqlState)) {
        // A read outside the program's transactions changed nothing: the
        // clerk is told what could not be shown, not that nothing was saved.
        const bool reading =
            !lastQuery.isEmpty() && !SqlTokenizer::Writes(lastQuery) && !DriverMarks::TransactionOpen(driver);
        return Of(reading ? ErrorNumber::RegisterBusyReading : ErrorNumber::RegisterBusy, lastQuery);
    }
    // With a transaction still open its changes were not committed, so the text may say that
    // nothing was saved.
    if (IsLost(error, driver, sqlState))
        return Of(DriverMarks::TransactionOpen(driver) ? ErrorNumber::ConnectionLostNothingSaved
                                                       : ErrorNumber::ConnectionLost,
                  lastQuery);
    // A save cut short whose journal this connection cannot roll back:
    // nothing can be read until it is, where the folder may be written.
    // On a connection that may only read (UnchangingFile), a journal beside
    // the file is that save's, whatever fault its look met.
    const int code = sqliteCode(error, driver);
    // Must stand before IsReadOnly: 776 & 0xff is 8, so the test below would report a plain
    // read-only register. A code of -1 masks to 255 and matches neither part.
    if (code == SqliteReadOnlyRollback ||
        ((code & 0xff) == SqliteIoError && DriverMarks::JournalBeside(driver)))
        return Of(ErrorNumber::InterruptedSaveReadOnly, lastQuery);
    if (IsReadOnly(error, driver))
        return Of(ErrorNumber::RegisterReadOnly, lastQuery);
    // A server that may only be read (a standby, a read-only default) refuses
    // the write as a read-only transaction: the register may only be read.
    if (hasState(error, sqlState, QLatin1String("25006")))
        return DatabaseError(ErrorNumber::RegisterReadOnly, ErrorNumber::Text(ErrorNumber::ServerReadOnly),
                             lastQuery);
    if (IsFull(error, driver, sqlState))
        return Of(ErrorNumber::RegisterFull, lastQuery);
    if (IsDamaged(error, driver))
        return Of(ErrorNumber::RegisterDamaged, lastQuery);
    if (IsWriteRefused(error, sqlState))
        return Of(ErrorNumber::RegisterWriteRefused, lastQuery);
    // Nothing above knew the error, so the driver's own number and words go on.
    return DatabaseError(NumberOf(error), TextOf(error, driver), lastQuery);
}

bool DatabaseError::MetAnotherTransaction() const
{
    // A clash is no busy number, so it is named beside that group.
    return Number() == ErrorNumber::ChangedAtTheSameMoment || IsBusyNumber(Number());
}

bool DatabaseError::HasPlainWords() const
{
    return MetAnotherTransaction() || IsRegisterFileNumber(Number()) ||
           Number() == ErrorNumber::InterruptedSaveReadOnly ||
           Number() == ErrorNumber::UnfinishedWriteAhead || Number() == ErrorNumber::RegisterFileRefused ||
           Number() == ErrorNumber::RegisterWriteRefused || IsLostNumber(Number());
}

// Wider than what FromSqlError chooses for a lost link: a register not reached, a refused login
// and a loss at commit belong here too.
bool DatabaseError::IsLostNumber(long number)
{
    return number == ErrorNumber::ConnectionLost || number == ErrorNumber::RegisterUnreachable ||
           number == ErrorNumber::RegisterLoginRefused || number == ErrorNumber::ConnectionLostNothingSaved ||
           number == ErrorNumber::ConnectionLostAtCommit;
}

// Differs from HasPlainWords in two numbers: a clash and a refused write have plain words but are
// not counted here.
bool DatabaseError::MetTheRegister() const
{
    const long n = Number();
    return IsBusyNumber(n) || IsLostNumber(n) || IsRegisterFileNumber(n) ||
           n == ErrorNumber::InterruptedSaveReadOnly || n == ErrorNumber::UnfinishedWriteAhead ||
           n == ErrorNumber::RegisterFileRefused;
}

bool DatabaseError::IsRegisterFileNumber(long number)
{
    return number == ErrorNumber::RegisterReadOnly || number == ErrorNumber::RegisterFull ||
           number == ErrorNumber::RegisterDamaged;
}

bool DatabaseError::IsBusyNumber(long number)
{
    return number == ErrorNumber::RegisterBusy || number == ErrorNumber::RegisterBusyReading ||
           number == ErrorNumber::MapReplyNotRecorded;
}

// Call it before the query is used again: the error and the statement's state are read from the
// query as it stands.
DatabaseError DatabaseError::OfQuery(const QSqlQuery &failed, const QString &lastQuery)
{
    return FromSqlError(failed.lastError(), lastQuery, failed.driver(),
                        OdbcDriverManager::StatementState(failed));
}

QString DatabaseError::TextOf(const QSqlError &error, const QSqlDriver *driver)
{
    const QString text = error.text();
    // The trimmed text is tested, so a message of blanks alone gets a sentence too.
    if (!text.trimmed().isEmpty())
        return text;
    if (driver && !driver->isOpen())
        return QStringLiteral("The database connection is not open.");
    return QStringLiteral("The database gave no reason for the failure.");
}

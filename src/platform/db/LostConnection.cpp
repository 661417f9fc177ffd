#include "platform/db/LostConnection.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DriverMarks.h"
#include "platform/db/HandledEvent.h"
#include "platform/db/LockWait.h"
#include "platform/db/SerialPlans.h"
#include "platform/db/ServerProbe.h"
#include "platform/db/UnchangingFile.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QVariant>

namespace {

constexpr const char *LostMark = "marrowbyConnectionLost";
constexpr const char *GenerationMark = "marrowbyConnectionGeneration";
constexpr const char *KeptMark = "marrowbyConnectionKept";

struct EventMark {
    bool unreachable = false;
    // Why the server could not be used again: out of reach, or it refused
    // the login.
    long number = ErrorNumber::RegisterUnreachable;
    bool reported = false;
};

EventMark &mark()
{
    static EventMark m;
    return m;
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void endLost()
{
    mark() = {};
}

// The mark holds until the event ends (HandledEvent), a command's SameEvent
// included.
void markEvent(bool unreachable, long number = ErrorNumber::RegisterUnreachable)
{
    if (!HandledEvent::Mark(endLost))
        return;
    if (unreachable && !mark().unreachable)
        mark().number = number;
    mark().unreachable = mark().unreachable || unreachable;
}

// True when the server answered the opening and refused its login: told
// by the driver's state or words, or, where the driver cannot say (it gives
// an opening no state, and the server's words are in its own language),
// by asking the server without logging in whether it answers at all.
// A server that does not answer has already been waited for as the
// connection opened: the question waits a few seconds at most.
bool refusedLogin(const QSqlDatabase &db)
{
    constexpr int ProbeWaitMs = 5000;
    return DatabaseError::IsLoginRefused(db.lastError()) ||
           ServerProbe::RefusesLogin(ServerProbe::Ask(db, qMin(LockWait::SettingMs(), ProbeWaitMs)));
}

bool serverConnection(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    return driver == QLatin1String("QPSQL") || driver == QLatin1String("QODBC");
}

} // namespace

void LostConnection::Remember(const QSqlDatabase &db)
{
    if (db.isValid())
        db.driver()->setProperty(KeptMark, db.connectionName());
}

QSqlDatabase LostConnection::Kept(const QSqlDriver *driver)
{
    const QString name = driver ? driver->property(KeptMark).toString() : QString();
    if (name.isEmpty() || !QSqlDatabase::contains(name))
        return {};
    QSqlDatabase db = QSqlDatabase::database(name, false);
    return db.driver() == driver ? db : QSqlDatabase();
}

void LostConnection::Mark(const QSqlDriver *driver)
{
    if (driver)
        const_cast<QSqlDriver *>(driver)->setProperty(LostMark, true);
}

bool LostConnection::IsLost(const QSqlDatabase &db)
{
    if (!db.isValid() || !serverConnection(db))
        return false;
    return !db.isOpen() || db.driver()->property(LostMark).toBool();
}

bool LostConnection::ReopenIfLost(QSqlDatabase &db, const QString &statement)
{
    // The command's work so far went to the file no longer in the register's
    // place: it is not carried on in the file put there.
    if (DriverMarks::TransactionOpen(db.driver()) && UnchangingFile::Replaced(db))
        throw DatabaseError::Of(ErrorNumber::ConnectionLostNothingSaved, statement);
    if (UnchangingFile::ReopenIfChanged(db, statement)) {
        db.driver()->setProperty(GenerationMark, Generation(db) + 1);
        return true;
    }
    if (!IsLost(db))
        return false;
    // The command's transaction went with the connection: its work is not
    // carried on without it on a new one.
    if (DriverMarks::TransactionOpen(db.driver()))
        throw DatabaseError::Of(ErrorNumber::ConnectionLostNothingSaved, statement);
    if (UnreachableStands())
        throw DatabaseError::Of(mark().number, statement);
    QSqlDriver *driver = db.driver();
    driver->setProperty(GenerationMark, Generation(db) + 1);
    db.close();
    if (!db.open()) {
        // A server that answered and turned the login away is no outage:
        // it stays so until its administrator acts.
        const long number =
            refusedLogin(db) ? ErrorNumber::RegisterLoginRefused : ErrorNumber::RegisterUnreachable;
        markEvent(true, number);
        throw DatabaseError::Of(number, statement);
    }
    driver->setProperty(LostMark, false);
    SerialPlans::Apply(db);
    LockWait::Apply(db);
    return true;
}

int LostConnection::Generation(const QSqlDatabase &db)
{
    return db.isValid() ? Generation(db.driver()) : 0;
}

int LostConnection::Generation(const QSqlDriver *driver)
{
    return driver ? driver->property(GenerationMark).toInt() : 0;
}

bool LostConnection::UnreachableStands()
{
    return onMainThread() && mark().unreachable;
}

bool LostConnection::FirstReport()
{
    if (!onMainThread())
        return true;
    markEvent(false);
    EventMark &m = mark();
    const bool first = !m.reported;
    m.reported = true;
    return first;
}

bool LostConnection::IsLostNumber(long number)
{
    return DatabaseError::IsLostNumber(number);
}

void LostConnection::EndEvent()
{
    HandledEvent::End();
}

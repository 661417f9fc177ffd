/*
 * Runs the database steps of one map reply as a unit, repeats them when a clash with another
 * transaction undid them, and turns any other failure into one report for the clerk. Run drives
 * the tries and owns the deadline; runOnce makes a single try and tells Run, through a pointer it
 * was handed, which step was at work. When no further try is due, report takes that step and
 * builds its message from parcelNumbers, WhenMended and MapNote. An afterword has to be set before
 * Run is called, because report reads it while Run is still at work.
 */
#include "maplink/ReplyRecording.h"

#include "maplink/ParcelIdList.h"
#include "maplink/ReplyWords.h"

#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/TransactionSavepoint.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LockWait.h"
#include "platform/db/LostConnection.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"
#include "base/text/TaskVocabulary.h"
#include "platform/ui/HeldMessages.h"
#include "platform/system/ErrorNumbers.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <optional>
#include <utility>

ReplyRecording::ReplyRecording(ProgramState &state, const QString &parcels, MapReport report, Named named,
                               ShownPin shownPin)
    : m_state(state), m_parcels(parcels), m_mapReport(report), m_named(named), m_shownPin(std::move(shownPin))
{
}

bool ReplyRecording::Run(const QList<Step> &steps)
{
    // With no steps there is nothing to record: no transaction is opened, and the caller is told
    // it succeeded. It also lets the code below take the first step without a check.
    if (steps.isEmpty())
        return true;
    // Inside a transaction already open the reply is that transaction's; on
    // its own, a clash with another clerk's transaction (a deadlock or
    // serialization failure) has undone everything, and the reply is
    // recorded again: what the map did must not go unrecorded because
    // someone else was writing. The tries share one lock wait.
    const bool own = !TransactionGuard::IsOpenOn(m_state.adoConnection);
    // The false keeps Qt from opening the connection just to read its lock wait. The deadline
    // starts here, before the first try, so time spent in the steps counts against it too.
    const QDeadlineTimer deadline(LockWait::Of(QSqlDatabase::database(m_state.adoConnection, false)));
    // A box a step reaches is shown once the transaction has ended: standing
    // inside it, it would keep the writer's lock while the clerk reads it.
    HeldMessages held(m_state.prompter);
    for (int attempt = 1;; ++attempt) {
        // Points at the first step before anything can throw, so a failure to open the transaction
        // itself is reported under that step.
        const Step *running = &steps.first();
        try {
            // Set before the transaction begins and given back after it ends.
            std::optional<LockWait::Shortened> shortened;
            // The first try keeps the connection's own lock wait. If that is 10 seconds and the
            // first try used 7, the second one gets about 3000 ms.
            if (attempt > 1)
                shortened.emplace(m_state.adoConnection, int(deadline.remainingTime()));
            runOnce(steps, running);
            return true;
        } catch (const std::exception &e) {
            // The transaction or the savepoint is rolled back by now.
            const auto *database = dynamic_cast<const DatabaseError *>(&e);
            // The cast gives null for an exception that is not a DatabaseError, so such a failure
            // is never taken for a clash and is reported at once.
            const bool clash = database && database->Number() == ErrorNumber::ChangedAtTheSameMoment;
            // A clash on the fifth try is reported, as Attempts counts the first one too. Under a
            // savepoint there is no second try, since the outer transaction's earlier work could
            // not be repeated from here.
            if (own && clash && attempt < Attempts && deadline.remainingTime() > 0)
                continue;
            report(e, *running, int(deadline.remainingTime()));
            return false;
        }
    }
}

// One try at all the steps. Exactly one of the two guards is filled; when a step throws, the guard
// leaves scope without Release or Commit, and the try's work is taken back.
void ReplyRecording::runOnce(const QList<Step> &steps, const Step *&running)
{
    std::optional<TransactionSavepoint> savepoint;
    std::optional<TransactionGuard> transaction;
    if (TransactionGuard::IsOpenOn(m_state.adoConnection))
        savepoint.emplace(m_state, QStringLiteral("reply_records"));
    else
        transaction.emplace(m_state.adoConnection, m_state.databaseType);
    for (const Step &step : steps) {
        // Set before the work starts, so after a throw the caller's pointer stands at the failing
        // step. A failure in Release or Commit is therefore reported under the last step.
        running = &step;
        step.work();
    }
    if (savepoint)
        savepoint->Release();
    else
        transaction->Commit();
}

QStringList ReplyRecording::parcelNumbers(int waitMs, QStringList *linkedBefore) const
{
    // The reply's own text already holds the numbers to show, so the register is not read and
    // linkedBefore stays empty.
    if (m_named == Named::ByPins)
        return m_parcels.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // More than the message shows are never named.
    const QList<qint64> ids = ParcelIdList::Parse(m_parcels).mid(0, ReplyWords::MaxCaptionLength);
    // Filled in whatever order the rows arrive; the loop over ids further down restores the
    // reply's order.
    QHash<qint64, QString> pins;
    QSet<qint64> linked;
    try {
        const LockWait::Shortened shortened(m_state.adoConnection, waitMs);
        const ProjectSql sql(m_state);
        // An empty list would give an IN () with nothing in it, so the query is skipped and the
        // result is empty.
        if (!ids.isEmpty()) {
            QSqlQuery query =
                sql.Select(sql.Convert(sql.Filled("SELECT {colParcelID}, {colPin}, {colStatus} FROM "
                                                  "{tblParcels} WHERE {colParcelID} IN (") +
                                       ProjectSql::IdList(ids) + ")"));
            while (QueryRows::Next(query)) {
                const qint64 id = query.value(0).toLongLong();
                pins.insert(id, m_state.sqlDialect->PinToText(query.value(1)));
                if (IsLinked(query.value(2).toString().trimmed()))
                    linked.insert(id);
            }
        }
    } catch (const std::exception &) {
        // The register cannot be read either: the window's rows name them.
    }
    // Rows read before a failure still count, so one message may name some parcels from the
    // register and others from the window.
    QStringList numbers;
    // With ids 4, 5 and 6, of which the register shows 5 linked, and linkedBefore given, numbers
    // gets 4 and 6 and linkedBefore gets 5.
    for (qint64 id : ids) {
        QString pin = pins.value(id);
        // The function may be empty, and calling an empty std::function throws, hence the test
        // before the call.
        if (pin.isEmpty() && m_shownPin)
            pin = m_shownPin(id);
        const QString number = pin.isEmpty() ? QStringLiteral("id %1").arg(id) : pin;
        // Nothing of the map's answer was recorded: a parcel the register
        // shows linked was linked before it.
        if (linkedBefore && linked.contains(id))
            *linkedBefore << number;
        else
            numbers << number;
    }
    return numbers;
}

// Gives the opening of a sentence without a closing mark, since MapNote sets a comma right after
// it. The test for another transaction comes first and so wins over the error numbers.
QString ReplyRecording::WhenMended(const std::exception &error)
{
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    const long number = ErrorBoundary::NumberOf(error);
    if (database && database->MetAnotherTransaction())
        return QStringLiteral("Once that work has ended");
    if (LostConnection::IsLostNumber(number))
        return QStringLiteral("Once the register's server can be reached again");
    if (number == ErrorNumber::RegisterReadOnly)
        return QStringLiteral("Once the register may be written");
    if (number == ErrorNumber::RegisterWriteRefused)
        return QStringLiteral("Once the project's login may write to the register");
    return QStringLiteral("Once that is mended");
}

// Only Linked, Unlinked and NotLocated use whenMended. LinkedAgain leaves it out because its
// remedy lies on the map and does not wait for the register.
QString ReplyRecording::MapNote(MapReport report, const QString &parcels, const QString &whenMended)
{
    switch (report) {
    case MapReport::LinkedAgain:
        return "The map now shows another location for the parcel(s) " + parcels +
               ", which were linked already; the register records none of it. Remove that location on the "
               "map: linking them again would add yet another.";
    case MapReport::Linked:
        return "The map shows the parcel(s) " + parcels +
               " linked; the register does not show it yet, and nothing was recorded for them. " +
               whenMended +
               ", select them in the parcel grid and link them again with the \"Link\" tool: the map's "
               "answer records them.";
    case MapReport::Unlinked:
        return "The map shows the parcel(s) " + parcels +
               " unlinked; the register does not show it yet, and nothing was recorded for them. " +
               whenMended +
               ", select them in the parcel grid and choose \"Force selected parcels to un-linked\" from "
               "its menu.";
    case MapReport::NotLocated:
        return "The map could not locate the parcel(s) " + parcels + ", and nothing was recorded for them. " +
               whenMended + ", locate them again with the same tool and answer its question.";
    case MapReport::None:
        break;
    }
    return "Nothing was recorded for the parcel(s) " + parcels + ".";
}

void ReplyRecording::report(const std::exception &error, const Step &step, int waitLeftMs) const
{
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    QStringList linkedBefore;
    // Only a Linked report separates parcels that were linked before; for the others the null
    // pointer keeps every parcel in one list.
    const QStringList numbers =
        parcelNumbers(waitLeftMs, m_mapReport == MapReport::Linked ? &linkedBefore : nullptr);
    const QString parcels =
        ReplyWords::Shown(numbers.join(QStringLiteral(", ")), ReplyWords::MaxCaptionLength);
    // What the map did stands, whatever kept the register from following
    // it: the clerk is told which parcels and what the map shows.
    const bool mapActed = m_mapReport != MapReport::None;
    // When the map has acted and another transaction was in the way, the reply's own error number
    // and text replace the database's.
    const bool busy = mapActed && database && database->MetAnotherTransaction();
    const long number = busy ? ErrorNumber::MapReplyNotRecorded : ErrorBoundary::NumberOf(error);
    const QString description = busy ? ErrorNumber::Text(number) : ErrorBoundary::DescriptionOf(error);
    QStringList notes;
    // A reply for 4 and 5, with 5 linked before, gives two notes: Linked for 4 and LinkedAgain for
    // 5. If both lists are empty, one note is still given.
    if (!numbers.isEmpty() || linkedBefore.isEmpty())
        notes << MapNote(m_mapReport, parcels, WhenMended(error));
    if (!linkedBefore.isEmpty())
        notes << MapNote(
            MapReport::LinkedAgain,
            ReplyWords::Shown(linkedBefore.join(QStringLiteral(", ")), ReplyWords::MaxCaptionLength),
            WhenMended(error));
    QString note = notes.join(QLatin1Char(' '));
    if (mapActed && m_afterword) {
        const QString after = m_afterword(error);
        if (!after.isEmpty())
            note += QLatin1Char(' ') + after;
    }
    const QString lastQuery = database ? database->LastQuery() : QString();
    // Without an act of the map the note simply joins the error's description; otherwise it
    // travels apart, as the mapNote of the options. Both ways keep the failing statement.
    if (!mapActed) {
        ErrorBoundary::Report(m_state,
                              DatabaseError(number, description + QLatin1Char(' ') + note, lastQuery),
                              step.procedure, step.report);
        return;
    }
    // The step is const, so its options are copied before the note is put in.
    ErrorBoundary::Options options = step.report;
    options.mapNote = note;
    ErrorBoundary::Report(m_state, DatabaseError(number, description, lastQuery), step.procedure, options);
}

#include "maplink/ReplyRecording.h"

#include "maplink/ReplyDispatcher.h"

#include "base/state/ProgramState.h"
#include "base/sql/TransactionSavepoint.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TransactionGuard.h"
#include "platform/ui/HeldMessages.h"
#include "platform/system/ErrorNumbers.h"

#include <optional>

ReplyRecording::ReplyRecording(ProgramState &state, const QString &parcels)
    : m_state(state), m_parcels(parcels)
{
}

bool ReplyRecording::Run(const QList<Step> &steps)
{
    if (steps.isEmpty())
        return true;
    // Inside a transaction already open the reply is that transaction's; on
    // its own, a clash with another clerk's transaction (a deadlock or
    // serialization failure, SQLite's busy database) has undone everything,
    // and the reply is recorded again: what the map did must not go
    // unrecorded because someone else was writing.
    const bool own = !TransactionGuard::IsOpenOn(m_state.adoConnection);
    // A box a step reaches is shown once the transaction has ended: standing
    // inside it, it would keep the writer's lock while the clerk reads it.
    HeldMessages held(m_state.prompter);
    for (int attempt = 1;; ++attempt) {
        const Step *running = &steps.first();
        try {
            runOnce(steps, running);
            return true;
        } catch (const std::exception &e) {
            // The transaction or the savepoint is rolled back by now.
            const auto *database = dynamic_cast<const DatabaseError *>(&e);
            const bool clash = database && database->Number() == ErrorNumber::ChangedAtTheSameMoment;
            if (own && clash && attempt < Attempts)
                continue;
            report(e, *running);
            return false;
        }
    }
}

void ReplyRecording::runOnce(const QList<Step> &steps, const Step *&running)
{
    std::optional<TransactionSavepoint> savepoint;
    std::optional<TransactionGuard> transaction;
    if (TransactionGuard::IsOpenOn(m_state.adoConnection))
        savepoint.emplace(m_state, QStringLiteral("reply_records"));
    else
        transaction.emplace(m_state.adoConnection, m_state.databaseType);
    for (const Step &step : steps) {
        running = &step;
        step.work();
    }
    if (savepoint)
        savepoint->Release();
    else
        transaction->Commit();
}

void ReplyRecording::report(const std::exception &error, const Step &step) const
{
    const auto *database = dynamic_cast<const DatabaseError *>(&error);
    const DatabaseError named(ErrorBoundary::NumberOf(error),
                              ErrorBoundary::DescriptionOf(error) +
                                  " Nothing was recorded for the parcel(s) " +
                                  ReplyDispatcher::Shown(m_parcels, ReplyDispatcher::MaxCaptionLength) + ".",
                              database ? database->LastQuery() : QString());
    ErrorBoundary::Report(m_state, named, step.procedure, step.report);
}

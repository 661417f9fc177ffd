#include "maplink/ReplyRecording.h"

#include "maplink/ReplyDispatcher.h"

#include "base/state/ProgramState.h"
#include "base/sql/TransactionSavepoint.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TransactionGuard.h"

#include <optional>

ReplyRecording::ReplyRecording(ProgramState &state, const QString &parcels)
    : m_state(state), m_parcels(parcels)
{
}

bool ReplyRecording::Run(const QList<Step> &steps)
{
    if (steps.isEmpty())
        return true;
    const Step *running = &steps.first();
    try {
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
        return true;
    } catch (const std::exception &e) {
        // The transaction or the savepoint is rolled back by now.
        report(e, *running);
        return false;
    }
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

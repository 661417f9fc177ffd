#pragma once

// The database work of one reply of the map listener as one unit: its steps
// (link status, link transactions, completed tasks) run in one transaction,
// or under a savepoint when the reply is handled while a transaction is
// already open on the connection (a nested BEGIN would end the outer one).
// A failing step takes back what the steps before it wrote, skips the rest,
// and is reported once (a clash with another clerk's transaction is tried
// again first): the step's procedure, the failing statement, and the
// parcels the reply named. A box shown while the steps run (an information
// or an error report) waits until the transaction has ended.

#include "base/errors/ErrorBoundary.h"

#include <QList>
#include <QString>

#include <exception>
#include <functional>

struct ProgramState;

class ReplyRecording {
public:
    struct Step {
        // The procedure the error report names, and the form of its report.
        QString procedure;
        ErrorBoundary::Options report;
        // The step's statements; a failure throws.
        std::function<void()> work;
    };

    // parcels: the ids or PINs of the reply, as its report names them.
    ReplyRecording(ProgramState &state, const QString &parcels);

    // Runs the steps in order and keeps their work; false when one failed
    // (reported, nothing kept). Undone by a clash with another clerk's
    // transaction, the steps run again from the start (a few times at
    // most): a step gives its caller only what its last run gathered.
    bool Run(const QList<Step> &steps);
    static constexpr int Attempts = 5;

private:
    void runOnce(const QList<Step> &steps, const Step *&running);
    void report(const std::exception &error, const Step &step) const;

    ProgramState &m_state;
    QString m_parcels;
};

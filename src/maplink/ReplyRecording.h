#pragma once

// The database work of one reply of the map listener as one unit: its steps
// (link status, link transactions, completed tasks) run in one transaction,
// or under a savepoint when the reply is handled while a transaction is
// already open on the connection (a nested BEGIN would end the outer one).
// A failing step takes back what the steps before it wrote, skips the rest,
// and is reported once (a clash with another clerk's transaction is tried
// again first): the step's procedure, the failing statement, and the
// parcels the reply named by their parcel numbers. A box shown while the
// steps run (an information or an error report) waits until the transaction
// has ended.
//
// The whole recording, its tries together, waits for other clerks' locks no
// longer than the connection's one lock wait (LockWait): each try waits only
// what the tries before it left. A reply that meets a lock held longer is
// not recorded, and the clerk is told which parcels the map shows linked or
// unlinked that the register does not, and what sets them right.

#include "base/errors/ErrorBoundary.h"
#include "maplink/ShownPins.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <utility>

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

    // What the map reported of the reply's parcels, which the register shows
    // only once the recording has been made.
    enum class MapReport {
        None,        // nothing yet (a read before the map is asked)
        Linked,      // linked on the map
        LinkedAgain, // linked on the map once more, where the register shows it linked already
        Unlinked,    // unlinked on the map
        NotLocated   // not found on the map: read before the clerk's question, unlinked after it
    };
    // How the reply names its parcels.
    enum class Named { ByIds, ByPins };
    // The number the clerk sees a parcel by (ShownPins).
    using ShownPin = ShownPins::Pin;

    // parcels: the ids or PINs of the reply.
    ReplyRecording(ProgramState &state, const QString &parcels, MapReport report = MapReport::None,
                   Named named = Named::ByIds, ShownPin shownPin = {});

    // Runs the steps in order and keeps their work; false when one failed
    // (reported, nothing kept). Undone by a clash with another clerk's
    // transaction, the steps run again from the start (a few times at
    // most, within the lock wait): a step gives its caller only what its
    // last run gathered.
    bool Run(const QList<Step> &steps);
    static constexpr int Attempts = 5;

    // What the box adds when the recording failed after the map acted (the
    // parcels a link run then leaves unsent); empty adds nothing.
    using Afterword = std::function<QString(const std::exception &error)>;
    void SetAfterword(Afterword afterword) { m_afterword = std::move(afterword); }

    // What the clerk is told of the parcels the map reported on: what the
    // map shows that the register does not, and when to set it right
    // (WhenMended: by the failure's cause).
    static QString MapNote(MapReport report, const QString &parcels, const QString &whenMended);
    static QString WhenMended(const std::exception &error);

private:
    void runOnce(const QList<Step> &steps, const Step *&running);
    void report(const std::exception &error, const Step &step, int waitLeftMs) const;
    // The parcel numbers of the reply's parcels, in its order; a parcel that
    // cannot be read is named by the number the window shows it by, and
    // only one that nothing shows by its id ("id 5"). Reads wait at most
    // waitMs for another clerk's lock.
    // linkedBefore: when given, takes the parcels the register shows linked
    // out of the list into it.
    QStringList parcelNumbers(int waitMs, QStringList *linkedBefore = nullptr) const;

    ProgramState &m_state;
    QString m_parcels;
    MapReport m_mapReport;
    Named m_named;
    ShownPin m_shownPin;
    Afterword m_afterword;
};

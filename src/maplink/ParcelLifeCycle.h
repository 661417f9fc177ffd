#pragma once

// The tool bar's Retire, Unretire and Delete Unknown on the parcels selected
// in the parcel grid (Delete Unknown lives in ParcelDeletion, the steps the
// three share in LifeCycleRecording). Each qualifies every selected row
// itself, changes the parcel table and records what it did as a closed task
// of the system task type RETIRE, UNRETIRE or DELETE with one closed
// transaction per parcel.
// Retire first takes linked parcels off the map ("RETIRE|id", one at a time).
//
// A command's database work (closing earlier transactions, the parcel rows,
// the task records) runs in one database transaction; announcements to the
// vendor plug-ins, the task viewer, the messages and the grid refresh follow
// its commit. What the map has done is never undone: when Retire stops after
// the map retired parcels, its message names them.

#include "maplink/LifeCycleRecording.h"
#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"
#include "maplink/ParcelDeletion.h"
#include "base/sql/ProjectSql.h"

#include <QList>
#include <QString>
#include <QStringList>

class MapLink;
struct ParcelRowValues;
struct ProgramState;

class ParcelLifeCycle {
public:
    ParcelLifeCycle(ProgramState &state, MapLink &link, MapLinkWindow &window);

    // frmStart.RetirePins
    void RetirePins();
    // frmStart.UnRetirePins
    void UnRetirePins();
    // frmStart.DeletePin
    void DeletePin();

    // The result messages, by the number of parcels that already had an open
    // transaction of the kind (pending) and the number in the new task.
    static QString RetireMessage(const QStringList &pending, int taskCount);
    static QString UnRetireMessage(const QStringList &pending, int taskCount, const QString &pinName);
    // The question when the map did not retire every linked parcel.
    static QString RemovalQuestion(int failures, int total);
    // What the map retired that the register does not show (empty: none).
    static QString RetiredOnMapText(const QStringList &pins);
    // The result message naming the parcels retired, after its first line.
    static QString NamingRetired(const QString &message, const QStringList &pins);

private:
    using Parcel = LifeCycleRecording::Parcel;
    using Recorded = LifeCycleRecording::Recorded;

    // Takes the parcels of the map set off the map, last first; those the
    // map retired move to the end of the retire set. Returns the number of
    // failures; `failed` is set when any part of the step failed, `stopped`
    // when the register refused before a further parcel was sent (told
    // already, naming those retired on the map and those never sent).
    int retireOnMap(QList<Parcel> &mapSet, QList<Parcel> &retireSet, QStringList &retiredOnMap, bool &failed,
                    bool &stopped);
    // What the clerk is told when the register refuses part way through a
    // retirement on the map: the parcels retired there, those never sent.
    static QString stoppedText(const QStringList &retiredOnMap, const QList<Parcel> &unsent);
    // Names the parcels the map retired when the register does not follow.
    void tellRetiredOnMap(const QStringList &pins);
    // Whether the parcel grid's choice is still the one the command was
    // given on, no more, no fewer.
    bool shownNow(const QList<ParcelRowValues> &taken);
    static QStringList pinsOf(const QList<Parcel> &parcels);

    ProgramState &m_state;
    ProjectSql m_sql;
    MapLink &m_link;
    MapLinkWindow &m_window;
    MapLinkNews &m_news;
    LifeCycleRecording m_recording;
    ParcelDeletion m_deletion;
};

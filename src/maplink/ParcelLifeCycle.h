#pragma once

// The tool bar's Retire, Unretire and Delete Unknown on the parcels selected
// in the parcel grid. Each qualifies every selected row itself, changes the
// parcel table and records what it did as a closed task of the system task
// type RETIRE, UNRETIRE or DELETE with one closed transaction per parcel.
// Retire first takes linked parcels off the map ("RETIRE|id", one at a time).
//
// A command's database work (closing earlier transactions, the parcel rows,
// the task records) runs in one database transaction; announcements to the
// vendor plug-ins, the task viewer, the messages and the grid refresh follow
// its commit. What the map has done is never undone: when Retire stops after
// the map retired parcels, its message names them.

#include "maplink/MapLinkWindow.h"
#include "base/sql/JudgedParcels.h"
#include "base/sql/ProjectSql.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <utility>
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
    // Delete's messages: none of the selected rows is unlinked; the parcels
    // take part in tasks with genealogy; the question before deleting.
    static QString NotUnlinkedMessage(int selected);
    static QString GenealogyMessage(int parcels);
    static QString DeleteQuestion(int parcels);
    // What the map retired that the register does not show (empty: none).
    static QString RetiredOnMapText(const QStringList &pins);

private:
    // A parcel of a command's working sets.
    struct Parcel {
        qint64 id;
        QString pin;
    };
    struct Recorded {
        QStringList taskPins;
        QStringList pendingPins;
        QList<long> completedTasks;
        // The tasks whose earlier transactions were closed.
        QSet<long> tasks;
        long taskId = 0;
    };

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
    // Closes the parcels' earlier open transactions of the type and sorts
    // their PINs into the new task's and the pending list.
    Recorded closeEarlierTransactions(const QList<Parcel> &parcels, long transTypeId);
    // The selected rows Delete may take: those without a link status.
    static QList<Parcel> unlinked(const QList<ParcelRowValues> &rows);
    // False (after saying why) when the parcels take part in tasks with
    // genealogy or the clerk does not confirm.
    bool mayDelete(const QList<Parcel> &parcels);
    // In one database transaction: the parcels' open link rows of open ADD
    // tasks go, those tasks are completed when nothing else is open, the
    // DELETE task is written and the parcel rows go. Gives the task's id.
    // `tasks`: the ADD tasks whose link rows went.
    // Only the parcels still unlinked and still in no task with genealogy
    // are deleted: the others leave
    // `parcels` for `passedOver`; none left writes nothing and gives 0.
    long deleteParcels(QList<Parcel> &parcels, QSet<long> &tasks,
                       QList<JudgedParcels::PassedOver> &passedOver);
    // Those of the parcels ("3,5,8") in a task with genealogy: a task of a
    // type other than ADD, RETIRE and UNRETIRE, as the question before the
    // delete judged them.
    QSet<qint64> inTasksWithGenealogy(const QString &ids);
    // The open ADD tasks with transactions of the parcels ("3,5,8").
    QSet<long> addTasksOf(const QString &ids);
    // The two steps before the DELETE task, on the parcels' ids ("3,5,8").
    void deleteAddLinkRows(const QString &ids);
    void completeAddTasks(const QString &ids);
    QString idList(const QList<Parcel> &parcels) const;
    // Each parcel must hold what was written to it (column, value): a rule
    // of the register may take an update and keep the row as it was. A
    // value kept throws DatabaseError naming the parcel and the field, so
    // the command's transaction is rolled back and the clerk told.
    void checkTaken(const QList<Parcel> &parcels, const QList<std::pair<QString, QVariant>> &written,
                    const QString &lastQuery) const;
    // Inside the command's transaction: the parcels whose rows are still as
    // the command judged them (JudgedParcels); the others are passed over.
    QList<Parcel> stillAsJudged(const QList<Parcel> &parcels, const JudgedParcels::Judge &judge,
                                QList<JudgedParcels::PassedOver> &passedOver) const;
    // A result message followed by the parcels passed over, if any.
    static QString withPassedOver(const QString &message, const QList<JudgedParcels::PassedOver> &passedOver);
    // The write announced as the command's, then the vendor plug-ins and the
    // task viewer told.
    void notifyRecorded(const QList<Parcel> &parcels, const Recorded &recorded, long taskTypeId,
                        const QString &command);
    // Names the parcels the map retired when the register does not follow.
    void tellRetiredOnMap(const QStringList &pins);
    // Reports the exception being handled by the program's error text.

    ProgramState &m_state;
    ProjectSql m_sql;
    MapLink &m_link;
    MapLinkWindow &m_window;
};

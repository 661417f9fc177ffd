#pragma once

// The steps the tool bar's Retire, Unretire and Delete Unknown share inside
// their database transaction and after its commit: the parcels still as the
// command judged them, each parcel holding what was written to it, the
// earlier open transactions closed, and the write announced.

#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"
#include "base/sql/JudgedParcels.h"
#include "base/sql/ProjectSql.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

struct ProgramState;

class LifeCycleRecording {
public:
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

    LifeCycleRecording(ProgramState &state, MapLinkWindow &window, MapLinkNews &news);

    // Why a parcel judged off the map is no longer as the command judged it.
    static QString LinkedMeanwhile() { return QStringLiteral("linked meanwhile"); }

    // Closes the parcels' earlier open transactions of the type and sorts
    // their PINs into the new task's and the pending list.
    Recorded CloseEarlierTransactions(const QList<Parcel> &parcels, long transTypeId);
    QString IdList(const QList<Parcel> &parcels) const;
    // Each parcel must hold what was written to it (column, value): a rule
    // of the register may take an update and keep the row as it was. A
    // value kept throws DatabaseError naming the parcel and the field, so
    // the command's transaction is rolled back and the clerk told.
    void CheckTaken(const QList<Parcel> &parcels, const QList<std::pair<QString, QVariant>> &written,
                    const QString &lastQuery) const;
    // Inside the command's transaction: the parcels whose rows are still as
    // the command judged them (JudgedParcels); the others are passed over.
    QList<Parcel> StillAsJudged(const QList<Parcel> &parcels, const JudgedParcels::Judge &judge,
                                QList<JudgedParcels::PassedOver> &passedOver) const;
    // A result message followed by the parcels passed over, if any.
    static QString WithPassedOver(const QString &message, const QList<JudgedParcels::PassedOver> &passedOver);
    // The write announced as the command's, then the vendor plug-ins and the
    // task viewer told.
    void NotifyRecorded(const QList<Parcel> &parcels, const Recorded &recorded, long taskTypeId,
                        const QString &command);

private:
    ProgramState &m_state;
    ProjectSql m_sql;
    MapLinkWindow &m_window;
    MapLinkNews &m_news;
};

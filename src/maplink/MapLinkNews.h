#pragma once

// What the map link tells the rest of the program, as signals: how the
// connection stands, the texts of the status bar's panels, the parcels and
// tasks its replies and commands wrote, the map's selection, the parcels
// drawn for a new task, and a conversation with the map renewed. The
// composition root connects them to the main window's chrome and the other
// subsystems once (MapLinkWiring); inside the map link the link queue and
// the snake link hear a renewed conversation here too.

#include "base/model/clsTaskType.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class MapLinkNews : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Status-bar panel 5: the picture "ArcOn" or "ArcOff".
    void ConnectionPictureChanged(const QString &key);
    // btnConnect and btnDisconnect.
    void ConnectToolsChanged(bool connectEnabled, bool disconnectEnabled);
    // The caption of the parcel grid dgCards.
    void GridCaptionChanged(const QString &caption);
    // Status-bar panel 4: the map link's operation texts.
    void OperationTextChanged(const QString &text);
    // The same for a reply's outcome, which stands until the selection next
    // changes.
    void PassingOperationTextChanged(const QString &text);
    // Status-bar panel 3: the progress text of a running command.
    void ProgressTextChanged(const QString &text);
    // Parcels of the register changed: the parcel grid re-reads, keeping its
    // selection.
    void ParcelsChanged();
    // A map reply wrote these parcels. `queueRuns`: a link queue runs over
    // them, so their rows alone are re-read (the queue's end re-reads the
    // grid); else the whole grid is.
    void ParcelsWritten(const QSet<long> &parcelIds, bool queueRuns);
    // The map's selection, for the parcel tree and grid.
    void ParcelsSelectedOnMap(const QString &list, bool isPinList);
    // Task statuses changed: the task viewer refreshes its grid if its page
    // is shown.
    void TaskGridStale(int tabIndex, bool askBeforeShowingAll);
    // Parcels drawn on the map that join the create-task page's grid.
    void GeoParcelsDrawn(const clsTaskType *taskType, const QString &parcels);
    // Tasks completed, once what completed them is committed: announced to
    // the vendor plug-ins.
    void TasksCompleted(const QList<long> &taskIds);
    // A task of a system task type was written and committed.
    void LegacyTaskWritten(long taskId, long taskTypeId);
    // The conversation with the map ended after a question the map did not
    // answer in time, for another command's question while a snake link's
    // wait had run out, or because the map went away: what waited on the old
    // conversation (the link queue, a snake link) ends with a word to the
    // clerk, who is told whether the map was connected afresh (`afresh`) or
    // is not connected now.
    void ConversationRenewed(bool afresh);
};

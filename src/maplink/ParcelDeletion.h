#pragma once

// The tool bar's Delete Unknown on the parcels selected in the parcel grid:
// only parcels off the map, in no task with genealogy, once the clerk
// confirms. In one database transaction their open link rows of open ADD
// tasks go, those tasks are completed when nothing else is open, the DELETE
// task is written and the parcel rows go.

#include "maplink/LifeCycleRecording.h"
#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"
#include "base/sql/JudgedParcels.h"
#include "base/sql/ProjectSql.h"

#include <QList>
#include <QSet>
#include <QString>

struct ParcelRowValues;
struct ProgramState;

class ParcelDeletion {
public:
    ParcelDeletion(ProgramState &state, MapLinkWindow &window, MapLinkNews &news);

    // frmStart.DeletePin
    void DeletePin();

    // Delete's messages: none of the selected rows is unlinked; the parcels
    // take part in tasks with genealogy; the question before deleting.
    static QString NotUnlinkedMessage(int selected);
    static QString GenealogyMessage(int parcels);
    static QString DeleteQuestion(int parcels);

private:
    using Parcel = LifeCycleRecording::Parcel;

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

    ProgramState &m_state;
    ProjectSql m_sql;
    MapLinkWindow &m_window;
    MapLinkNews &m_news;
    LifeCycleRecording m_recording;
};

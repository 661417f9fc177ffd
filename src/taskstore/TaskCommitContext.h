#pragma once

// What the steps of one task commit share: the program state, the task as
// the user composed it (its rows are written into), the chrome and the peers
// (the map link, the parcel tree, the create-task page's checks, genealogy and
// the vendor plug-ins), and the task documents gathered for the plug-ins,
// delivered only once the commit is in.

#include "base/text/MapLinkMessage.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/RegisterHold.h"
#include "base/services/ComposedTask.h"
#include "base/services/MainChrome.h"
#include "base/services/MapLinkServices.h"
#include "base/services/OutsideDataServices.h"
#include "base/services/ServicePeers.h"
#include "platform/linking/LinkingModel.h"
#include "platform/db/SqlDialect.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <optional>

struct TaskCommitContext {
    ProgramState &state;
    ComposedTask &task;
    MainChrome &chrome;
    const ServicePeers &peers;
    // Task documents for the vendor plug-ins, in the order raised.
    QStringList vendorDocuments;
    // Queries prepared once per commit, by their converted statement: SQLite
    // spends more on preparing a statement than on running it, and the
    // writers run the same few statements for every row.
    QHash<QString, QSqlQuery> prepared;
    // Edit Task: the parcels whose stored link row the edit keeps; they get
    // no second one.
    QSet<qint64> keptLinkParcels;
    // Edit Task: the parcel and transaction type of every row the task had
    // stored; the parcel's state change of such a row was made when it was
    // written and is not made again.
    QSet<QPair<qint64, long>> storedTransactions;
    // Edit Task: the grid rows of members the clerk left as they were stored
    // (the same parcel, transaction type and role), each with whether its
    // stored row is open. The edit keeps those stored rows as they are,
    // their closing time included, so that what another command wrote to
    // them (Mark As Pending, Mark As Completed) stands.
    QHash<int, bool> unchangedMembers;
    // The PINs of the parents the map retired for this commit.
    QStringList mapRetiredPins;
    // What the commit wrote, announced once it is in: the parcels changed,
    // created, retired, un-retired or deleted, and the tasks written (the
    // task itself, earlier tasks whose transactions it closed).
    QSet<long> writtenParcels;
    QSet<long> writtenTasks;
    // An edited cell whose parcel holds another value now than the page
    // read (another command's or clerk's): after the refusal the page counts
    // that value as read, so the commit pressed again writes the clerk's
    // value over it.
    struct ReadAgain {
        int row;
        int column;
        QVariant value;
    };
    QList<ReadAgain> readAgain;
    // Whether the map takes edits of map attributes: asked before the
    // commit's transaction, with the clerk's leave to go on without them.
    bool mapEditable = false;
    // taskTime(), once made.
    mutable std::optional<QVariant> taskTimeValue;

    // The dialect remembers what it converted: the writers' per-row shapes
    // are converted once.
    QString convert(const QString &baseSql) const { return ProjectSql(state).Convert(baseSql); }

    // Runs a converted statement on its query prepared once per commit
    // (ProjectSql::Prepare, then Rerun with the values: each run is hooked,
    // recorded and refused while the register is held, as through Change
    // and Select). The query stays valid until the next run of the same
    // statement; a caller that reads rows finishes it when done.
    QSqlQuery &rerun(const ProjectSql &sql, const QString &convertedSql, const QVariantList &values)
    {
        auto it = prepared.find(convertedSql);
        if (it == prepared.end()) {
            QSqlQuery query(sql.Database());
            query.setForwardOnly(true);
            sql.Prepare(query, convertedSql);
            it = prepared.insert(convertedSql, query);
        }
        sql.Rerun(*it, values);
        return *it;
    }

    GridArray &rows() const { return *task.rows; }
    // The task type of the id among the page's types; null when none is.
    const clsTaskType *typeById(long id) const
    {
        for (const auto &type : task.taskTypes)
            if (type && type->ID == id)
                return type.get();
        return nullptr;
    }
    const CtGridCols &cols() const { return state.ctGridCols; }
    // A cell's text (empty for a missing column or a null).
    QString text(int row, long column) const
    {
        if (column < 0 || column >= rows().ColumnCount())
            return QString();
        return state.sqlDialect->VariantToText(rows().Value(row, column));
    }
    // The leading whole number of a cell's text; 0 when it has none.
    qint64 number(int row, long column) const { return qRound64(NumberText::Val(text(row, column))); }
    // The task date and time as a bound value, made once: every transaction
    // row of the commit binds it.
    QVariant taskTime() const
    {
        if (!taskTimeValue)
            taskTimeValue = ProjectSql(state).DateValue(task.taskDateTime);
        return *taskTimeValue;
    }
    bool integrationOn() const { return chrome.ToolChecked("btnIntegration"); }
    // Raised inside the transaction: the document is read now and delivered
    // after the commit.
    void sendTaskToVendors(long taskId, int respondMethod)
    {
        if (peers.outsideData)
            vendorDocuments << peers.outsideData->GatherTaskDocument(taskId, respondMethod);
    }
    // The map link's client is connected.
    bool mapConnected() const { return peers.mapLink && peers.mapLink->IsConnected(); }
    // Sends and waits up to the seconds given, showing nothing; the commit
    // asks the map under its hold, which names it.
    void sendToMRLWait(const QString &message, int seconds) const
    {
        if (!peers.mapLink)
            return;
        const QString holder = state.registerHold->Holder();
        peers.mapLink->SendToMRLWait(message, seconds, QString(),
                                     holder.isEmpty() ? QStringLiteral("Create Task") : holder);
    }
    void sendToMRL(const QString &message) const
    {
        if (peers.mapLink)
            peers.mapLink->SendToMRL(message);
    }
    long linkingModel() const { return state.linkingModel ? state.linkingModel->Model() : 0; }
    long replyStatus() const { return state.linkingModel ? state.linkingModel->ReplyStatus() : 0; }
};

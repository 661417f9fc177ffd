#include "maplink/ReplyDispatcher.h"

#include "maplink/MapLinkPort.h"
#include "platform/linking/LinkingModel.h"
#include "base/text/MapLinkMessage.h"
#include "maplink/LinkingRuns.h"
#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"
#include "maplink/ReplyWords.h"
#include "maplink/ShownPins.h"

#include "platform/db/LostConnection.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/errors/modMessaging.h"

#include <exception>

namespace {

// The parcels a reply names, as the grid's refresh takes them.
QSet<long> idSet(const QList<qint64> &ids)
{
    QSet<long> parcels;
    for (qint64 id : ids)
        parcels.insert(long(id));
    return parcels;
}

} // namespace

ReplyDispatcher::ReplyDispatcher(ProgramState &state, MapLinkPort &link, MapLinkWindow &window,
                                 MapLinkNews &news, LinkingRuns &runs)
    : m_state(state), m_link(link), m_window(window), m_news(news), m_runs(runs),
      m_records(state, ShownPins::Of(state, window, runs))
{
}

void ReplyDispatcher::parcelsWritten(const QSet<long> &parcelIds)
{
    emit m_news.ParcelsWritten(parcelIds, m_runs.RunsQueueOf(parcelIds));
}

// Gives the reply to the question it answers, then runs its row's handler.
void ReplyDispatcher::Dispatch(const MapLinkReply &reply, const ReplyWords::Row *row)
{
    if (!row)
        return; // a word the program does not know changes nothing
    try {
        // A late answer of a question whose wait ran out sets no status, but acts.
        m_link.StatusArrived(reply, *row, row->StatusSetBy(reply.parameters));
        if (const Handler handler = handlerOf(row->handler))
            (this->*handler)(reply);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "frmStart.ProcessDataArrival",
                              {.form = ErrorBoundary::Form::Short,
                               .notShown = QStringLiteral("the parcels of the map's reply")});
    }
}

ReplyDispatcher::Handler ReplyDispatcher::handlerOf(ReplyWords::Act act)
{
    using enum ReplyWords::Act;
    switch (act) {
    case Linked:
        return &ReplyDispatcher::linked;
    case SnakeLinked:
        return &ReplyDispatcher::snakeLinked;
    case CtGeoLinked:
        return &ReplyDispatcher::ctGeoLinked;
    case Disconnect:
        return &ReplyDispatcher::disconnect;
    case UnlinkedByPins:
        return &ReplyDispatcher::unlinkedByPins;
    case UnlinkedByIds:
        return &ReplyDispatcher::unlinkedByIds;
    case SelectedByIds:
        return &ReplyDispatcher::selectedByIds;
    case SelectedByPins:
        return &ReplyDispatcher::selectedByPins;
    case SelectedGeoParcels:
        return &ReplyDispatcher::selectedGeoParcels;
    case Located:
        return &ReplyDispatcher::located;
    case HistoricalLocated:
        return &ReplyDispatcher::historicalLocated;
    case Version:
        return &ReplyDispatcher::version;
    case None:
        break;
    }
    return nullptr;
}

ReplyRecording::Step ReplyDispatcher::completionStep(QList<long> &completedTasks)
{
    return {"frmStart.CheckForCompletedTasks", {.kind = ErrorText::Kind::Function}, [this, &completedTasks] {
                completedTasks.clear();
                m_window.CheckForCompletedTasks(completedTasks);
            }};
}

void ReplyDispatcher::recordLinks(const QString &parameters, bool withStatus, const QString &command,
                                  bool stopsLinking)
{
    QList<long> completed;
    LinkStatusRecords::LinkedParcels parcels;
    QList<ReplyRecording::Step> steps;
    if (withStatus)
        steps << m_records.LinkedStatusStep(parameters, parcels)
              << m_records.RecordedLinkTransactionStep(parcels);
    else
        steps << m_records.LinkTransactionStep(parameters, parcels.tasks);
    steps << completionStep(completed);
    ReplyRecording recording(m_state, parameters, ReplyRecording::MapReport::Linked,
                             ReplyRecording::Named::ByIds, ShownPins::Of(m_state, m_window, m_runs));
    // A register that cannot keep this answer keeps no later one: the
    // link run stops, and the same box names what it leaves unsent.
    if (stopsLinking)
        recording.SetAfterword([this, parameters](const std::exception &error) {
            return CannotKeep(error) ? m_runs.StopLinking(parameters) : QString();
        });
    if (!recording.Run(steps))
        return;
    // The tasks are announced once what completed them is committed.
    if (!completed.isEmpty())
        emit m_news.TasksCompleted(completed);
    RegisterWrite write;
    for (qint64 id : parcels.recorded)
        write.parcels.insert(long(id));
    write.tasks = parcels.tasks;
    for (long task : completed)
        write.tasks.insert(task);
    write.command = command;
    // The answer to what the link queue and the snake link asked (they hold
    // their copies with the window as owner).
    write.writer = &m_window;
    m_state.registerWrites->Announce(write);
    tellNotRecorded(parcels);
}

void ReplyDispatcher::tellNotRecorded(const LinkStatusRecords::LinkedParcels &parcels)
{
    QStringList names;
    for (const auto &parcel : parcels.notRecorded) {
        const QString pin = parcel.gone ? m_runs.LinkingPin(parcel.id) : parcel.pin;
        names << (pin.isEmpty() ? QStringLiteral("id %1").arg(parcel.id) : pin) +
                     (parcel.gone ? QStringLiteral(" (deleted)") : QStringLiteral(" (retired)"));
    }
    if (!names.isEmpty())
        modMessaging::ShowInfo(m_state, QStringLiteral("The map reported these parcels linked, but they are "
                                                       "retired or no longer in the register, so their link "
                                                       "was not recorded. Check them on the map: ") +
                                            Shown(names.join(QStringLiteral(", ")), MaxMessageLength) +
                                            QLatin1Char('.'));
}

bool ReplyDispatcher::CannotKeep(const std::exception &error)
{
    const long number = ErrorBoundary::NumberOf(error);
    return number == ErrorNumber::RegisterReadOnly || number == ErrorNumber::RegisterWriteRefused ||
           LostConnection::IsLostNumber(number);
}

void ReplyDispatcher::recordLinked(const QString &parameters, bool withStatus, const QString &command)
{
    recordLinks(parameters, withStatus, command, withStatus);
    emit m_news.TaskGridStale(0, false);
    parcelsWritten(idSet(LinkStatusRecords::ParseIds(parameters)));
}

// The link status, the link transactions and the tasks they complete change
// together or not at all; the map's link stands either way, so the queue
// moves on.
void ReplyDispatcher::linked(const MapLinkReply &reply)
{
    recordLinked(reply.parameters, true, QStringLiteral("Link"));
    m_runs.LinkParcelRecordRemove(reply.parameters);
    // A clerk's question may be on its way: the queue's next entry waits
    // until it has ended, as the snake's next batch does.
    m_link.AfterQuestion([this] { m_runs.LinkParcelRecord(false); });
}

// The map has linked the parcels whatever the program asked; only the
// snake's own follow-up needs a snake link under way.
void ReplyDispatcher::snakeLinked(const MapLinkReply &reply)
{
    recordLinked(reply.parameters, true, QStringLiteral("Link By Snake"));
    if (!m_runs.SnakeLinkStarted())
        return;
    // Another command's question may wait: the snake asks once it has ended.
    m_link.AfterQuestion([this, ids = reply.parameters] { m_runs.LinkParcelRecordsBySnake(false, ids); });
}

void ReplyDispatcher::ctGeoLinked(const MapLinkReply &reply)
{
    recordLinked(reply.parameters, false, QStringLiteral("Link"));
}

void ReplyDispatcher::disconnect(const MapLinkReply &)
{
    m_link.DisconnectFromArcmap();
    // The map went away: what waits on the conversation ends, as on a close
    // from the map's side.
    emit m_news.ConversationRenewed(false);
}

void ReplyDispatcher::unlinkedByIds(const MapLinkReply &reply)
{
    QList<qint64> written = LinkStatusRecords::ParseIds(reply.parameters);
    unlinked(m_records.ParcelStatusStep(reply.parameters, true), reply.parameters,
             ReplyRecording::Named::ByIds, written);
}

void ReplyDispatcher::unlinkedByPins(const MapLinkReply &reply)
{
    QList<qint64> written;
    unlinked(m_records.ParcelStatusByPinsStep(reply.parameters, true, written), reply.parameters,
             ReplyRecording::Named::ByPins, written);
}

void ReplyDispatcher::unlinked(const ReplyRecording::Step &step, const QString &parameters,
                               ReplyRecording::Named named, const QList<qint64> &written)
{
    if (ReplyRecording(m_state, parameters, ReplyRecording::MapReport::Unlinked, named,
                       ShownPins::Of(m_state, m_window, m_runs))
            .Run({step})) {
        m_state.registerWrites->AnnounceParcels(idSet(written), QStringLiteral("Unlink Parcels From Map"));
    }
    parcelsWritten(idSet(written));
    emit m_news.PassingOperationTextChanged("Parcels Unlinked");
}

// A selection by id that is no list of parcel ids is refused here, before
// the tree and the grid give up their selection for it.
void ReplyDispatcher::selectedByIds(const MapLinkReply &reply)
{
    if (!LinkStatusRecords::IsIdList(reply.parameters))
        throw ProgramError::With(ErrorNumber::TypeMismatch,
                                 QStringLiteral("the map's selection is no list of parcel ids."));
    showSelection(reply.parameters, false);
}

void ReplyDispatcher::selectedByPins(const MapLinkReply &reply)
{
    showSelection(reply.parameters, true);
}

void ReplyDispatcher::showSelection(const QString &list, bool pins)
{
    emit m_news.ParcelsSelectedOnMap(list, pins);
    m_link.SendToMRL(MapLinkMessage::Select());
}

// Its reply status (with "SUCCESS" and a text) is set before it runs.
void ReplyDispatcher::selectedGeoParcels(const MapLinkReply &reply)
{
    const QString &parameters = reply.parameters;
    const QStringList pieces = parameters.split("||");
    long typeId = -1;
    const clsTaskType *taskType = m_window.GetSelectedTaskTypeObject(typeId);
    const QString status = pieces[0].toUpper();
    const bool known = status == "FAILED" || status == "NOSELECTION" || status == "SUCCESS";
    if (parameters.isEmpty() || (known && pieces.size() < 2))
        throw ProgramError(ErrorNumber::SubscriptOutOfRange);
    if (status == "FAILED" || status == "NOSELECTION")
        modMessaging::ShowInfo(m_state, Shown(pieces[1], MaxMessageLength));
    else if (status == "SUCCESS")
        emit m_news.GeoParcelsDrawn(taskType, pieces[1]);
}

void ReplyDispatcher::located(const MapLinkReply &reply)
{
    reportLocated(reply.parameters, false);
}

void ReplyDispatcher::historicalLocated(const MapLinkReply &reply)
{
    reportLocated(reply.parameters, true);
}

void ReplyDispatcher::reportLocated(const QString &parameters, bool historical)
{
    if (parameters.isEmpty()) {
        emit m_news.OperationTextChanged(historical ? "Historical parcels successfully located."
                                                    : "Parcels successfully located.");
        return;
    }
    const QString question =
        historical
            ? "Unable to locate some or all of the historical parcels on the map.  Do you wish to remove "
              "the historical flag on them?"
            : "Unable to locate some or all of the parcels on the map.  Do you wish to unlink them?";
    // The parcels as the question is asked about them: one another clerk
    // links, retires or deletes while it stands is left as it is.
    // Read under the register's write lock on SQLite: a busy register tells
    // what the map could not locate, as the recording of the answer does.
    QHash<qint64, LinkStatusRecords::AsAsked> asked;
    if (!m_records.StatusesOf(parameters, asked, ReplyRecording::MapReport::NotLocated))
        return;
    if (modMessaging::AskYesNo(m_state, question)) {
        QList<JudgedParcels::PassedOver> passedOver;
        m_records.UnlinkAsAsked(parameters, asked, QStringLiteral("Locate"), passedOver,
                                ReplyRecording::MapReport::NotLocated);
        parcelsWritten(idSet(LinkStatusRecords::ParseIds(parameters)));
        if (!passedOver.isEmpty())
            modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
    }
    emit m_news.OperationTextChanged(historical ? "Locating historical parcels failed."
                                                : "Locating parcels failed.");
}

void ReplyDispatcher::version(const MapLinkReply &reply)
{
    const QString &parameters = reply.parameters;
    const QString text = m_link.GetLinkingModelInfoText();
    // The caption and the panel show the version's name up to a length; the
    // linking model keeps it whole.
    const QString kind = parameters == "LOCAL" ? QString("Geodatabase Type: Non-Versioned Geodatabase")
                                               : "Geodatabase Type: SDE - Parcel(s) Version: " +
                                                     Shown(parameters, MaxCaptionLength);
    emit m_news.OperationTextChanged(kind);
    emit m_news.GridCaptionChanged(text + "    |    " + kind);
    m_link.Linking().setSdeVersion(parameters == "LOCAL" ? QString() : parameters);
}

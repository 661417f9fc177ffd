#include "maplink/ReplyDispatcher.h"

#include "maplink/MapLink.h"
#include "base/MapLinkMessage.h"
#include "maplink/MapLinkWindow.h"
#include "platform/linking/MapReplyStatus.h"

#include "platform/system/ProgramError.h"
#include "base/ErrorBoundary.h"
#include "base/ErrorText.h"
#include "base/ProgramState.h"
#include "base/modMessaging.h"

#include <exception>

QString ReplyDispatcher::Shown(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    return text.left(maxLength - 3) + QStringLiteral("...");
}

ReplyDispatcher::ReplyDispatcher(ProgramState &state, MapLink &link, MapLinkWindow &window)
    : m_state(state), m_link(link), m_window(window), m_records(state)
{
}

void ReplyDispatcher::ProcessDataArrival(const QString &line)
{
    const QString procedure = "frmStart.ProcessDataArrival";
    try {
        dispatch(MapLinkReply::Parse(line));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, procedure, {.form = ErrorBoundary::Form::Short});
    }
}

long ReplyDispatcher::StatusSetBy(const MapLinkReply &reply)
{
    const QString &w = reply.word;
    if (w == "linked" || w == "geolinked" || w == "snakelinked" || w == "ctgeolinked" || w == "pinunlinked" ||
        w == "idunlinked" || w == "success")
        return MapReplyStatus::Success;
    if (w == "selectedgeoparcels") {
        const QStringList pieces = reply.parameters.split("||");
        return pieces.size() >= 2 && pieces[0].toUpper() == "SUCCESS" ? MapReplyStatus::Success : 0;
    }
    if (w == "noteditable")
        return MapReplyStatus::NotEditable;
    if (w == "editable")
        return MapReplyStatus::Editable;
    if (w == "failed")
        return MapReplyStatus::Failed;
    return 0;
}

void ReplyDispatcher::setStatus(const QString &word, long status)
{
    m_link.StatusArrived(word, status);
}

void ReplyDispatcher::dispatch(const MapLinkReply &reply)
{
    const QString &w = reply.word;
    if (w == "linked" || w == "geolinked" || w == "snakelinked")
        linked(reply);
    else if (w == "ctgeolinked")
        ctGeoLinked(reply.parameters);
    else if (w == "disconnect")
        m_link.DisconnectFromArcmap();
    else if (w == "pinunlinked" || w == "idunlinked")
        unlinked(reply);
    else if (w == "idselected" || w == "pinselected")
        selected(reply);
    else if (w == "selectedgeoparcels")
        selectedGeoParcels(reply.parameters);
    else if (w == "located")
        located(reply.parameters, false);
    else if (w == "historicallocated")
        located(reply.parameters, true);
    else if (w == "version")
        version(reply.parameters);
    else if (w == "success")
        setStatus(w, MapReplyStatus::Success);
    else if (w == "noteditable")
        setStatus(w, MapReplyStatus::NotEditable);
    else if (w == "editable")
        setStatus(w, MapReplyStatus::Editable);
    else if (w == "failed")
        setStatus(w, MapReplyStatus::Failed);
}

ReplyRecording::Step ReplyDispatcher::completionStep(QList<long> &completedTasks)
{
    return {"frmStart.CheckForCompletedTasks", {.kind = ErrorText::Kind::Function}, [this, &completedTasks] {
                m_window.CheckForCompletedTasks(completedTasks);
            }};
}

void ReplyDispatcher::recordLinks(const QString &parameters, bool withStatus)
{
    QList<long> completed;
    QList<ReplyRecording::Step> steps;
    if (withStatus)
        steps << m_records.ParcelStatusStep(parameters, false);
    steps << m_records.LinkTransactionStep(parameters) << completionStep(completed);
    // The tasks are announced once what completed them is committed.
    if (ReplyRecording(m_state, parameters).Run(steps) && !completed.isEmpty())
        m_window.AnnounceCompletedTasks(completed);
}

void ReplyDispatcher::linked(const MapLinkReply &reply)
{
    const bool snake = reply.word == "snakelinked";
    setStatus(reply.word, MapReplyStatus::Success);
    // The link status, the link transactions and the tasks they complete
    // change together or not at all; the map's link stands either way, so
    // the queue moves on.
    recordLinks(reply.parameters, true);
    m_window.UpdateTaskTabGrid(0, false);
    m_window.RefreshGrids();
    // The map has linked the parcels whatever the program asked; only the
    // snake's own follow-up needs a snake link under way.
    if (snake) {
        if (m_window.SnakeLinkStarted())
            m_window.LinkParcelRecordsBySnake(false, reply.parameters);
    } else {
        m_window.LinkParcelRecordRemove(reply.parameters);
        m_window.LinkParcelRecord(false);
    }
}

void ReplyDispatcher::ctGeoLinked(const QString &parameters)
{
    setStatus(QStringLiteral("ctgeolinked"), MapReplyStatus::Success);
    recordLinks(parameters, false);
    m_window.UpdateTaskTabGrid(0, false);
    m_window.RefreshGrids();
}

void ReplyDispatcher::unlinked(const MapLinkReply &reply)
{
    setStatus(reply.word, MapReplyStatus::Success);
    ReplyRecording(m_state, reply.parameters)
        .Run({reply.word == "pinunlinked" ? m_records.ParcelStatusByPinsStep(reply.parameters, true)
                                          : m_records.ParcelStatusStep(reply.parameters, true)});
    m_window.RefreshGrids();
    m_window.SetOperationText("Parcels Unlinked");
}

void ReplyDispatcher::selected(const MapLinkReply &reply)
{
    // A selection by id that is no list of parcel ids is refused here,
    // before the tree and the grid give up their selection for it.
    if (reply.word == "idselected" && !LinkStatusRecords::IsIdList(reply.parameters))
        throw ProgramError::With(ErrorNumber::TypeMismatch,
                                 QStringLiteral("the map's selection is no list of parcel ids."));
    m_window.ParcelsSelectedFromMap(reply.parameters, reply.word == "pinselected");
    m_link.SendToMRL(MapLinkMessage::Select());
}

void ReplyDispatcher::selectedGeoParcels(const QString &parameters)
{
    const QStringList pieces = parameters.split("||");
    long typeId = -1;
    const clsTaskType *taskType = m_window.GetSelectedTaskTypeObject(typeId);
    const QString status = pieces[0].toUpper();
    const bool known = status == "FAILED" || status == "NOSELECTION" || status == "SUCCESS";
    if (parameters.isEmpty() || (known && pieces.size() < 2))
        throw ProgramError(ErrorNumber::SubscriptOutOfRange);
    if (status == "FAILED" || status == "NOSELECTION") {
        modMessaging::ShowInfo(m_state, Shown(pieces[1], MaxMessageLength));
    } else if (status == "SUCCESS") {
        setStatus(QStringLiteral("selectedgeoparcels"), MapReplyStatus::Success);
        m_window.ctAddNewGeoParcelsToGrid(taskType, pieces[1]);
    }
}

void ReplyDispatcher::located(const QString &parameters, bool historical)
{
    if (parameters.isEmpty()) {
        m_window.SetOperationText(historical ? "Historical parcels successfully located."
                                             : "Parcels successfully located.");
        return;
    }
    const QString question =
        historical
            ? "Unable to locate some or all of the historical parcels on the map.  Do you wish to remove "
              "the historical flag on them?"
            : "Unable to locate some or all of the parcels on the map.  Do you wish to unlink them?";
    if (modMessaging::AskYesNo(m_state, question)) {
        m_records.UpdateParcelStatus(parameters, true);
        m_window.RefreshGrids();
    }
    m_window.SetOperationText(historical ? "Locating historical parcels failed."
                                         : "Locating parcels failed.");
}

void ReplyDispatcher::version(const QString &parameters)
{
    const QString text = m_link.GetLinkingModelInfoText();
    // The caption and the panel show the version's name up to a length; the
    // linking model keeps it whole.
    const QString kind = parameters == "LOCAL"
                             ? QString("Geodatabase Type: Non-Versioned Geodatabase")
                             : "Geodatabase Type: SDE - Parcel(s) Version: " + Shown(parameters, MaxCaptionLength);
    m_window.SetOperationText(kind);
    m_window.SetGridCaption(text + "    |    " + kind);
    m_link.Linking().setSdeVersion(parameters == "LOCAL" ? QString() : parameters);
}

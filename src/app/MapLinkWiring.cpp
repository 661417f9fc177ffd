/*
 * Joins the map link's news to the parts of the window that show it or act on it, so the link
 * itself needs to know neither the chrome nor the services. Status news goes straight to the
 * chrome; news about parcels and tasks goes to the peer service concerned, if there is one when
 * the signal arrives. The connections use the news object as their context and so end with it.
 */
#include "app/MapLinkWiring.h"

#include "base/services/LegacyTaskServices.h"
#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "base/services/ServicePeers.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/TaskEditingServices.h"
#include "maplink/MapLinkNews.h"

namespace {

// The chrome is captured by reference, so it has to live at least as long as the news object can
// send.
void connectChrome(MapLinkNews &news, MainChrome &chrome)
{
    QObject::connect(&news, &MapLinkNews::ConnectionPictureChanged, &news,
                     [&chrome](const QString &key) { chrome.SetPanelPicture(5, key); });
    QObject::connect(&news, &MapLinkNews::ConnectToolsChanged, &news,
                     [&chrome](bool connectEnabled, bool disconnectEnabled) {
                         chrome.SetToolEnabled("btnConnect", connectEnabled);
                         chrome.SetToolEnabled("btnDisconnect", disconnectEnabled);
                     });
    QObject::connect(&news, &MapLinkNews::GridCaptionChanged, &news,
                     [&chrome](const QString &caption) { chrome.SetCardsCaption(caption); });
    QObject::connect(&news, &MapLinkNews::OperationTextChanged, &news,
                     [&chrome](const QString &text) { chrome.SetPanelText(4, text); });
    // Writes to the same panel as the operation text above, but through the chrome's separate call
    // for passing text.
    QObject::connect(&news, &MapLinkNews::PassingOperationTextChanged, &news,
                     [&chrome](const QString &text) { chrome.SetPassingPanelText(4, text); });
    QObject::connect(&news, &MapLinkNews::ProgressTextChanged, &news,
                     [&chrome](const QString &text) { chrome.SetPanelText(3, text); });
}

// The peers are captured by value, because the caller's object may be gone when a signal arrives.
// Each handler tests its peer at that moment, and news for an absent service is dropped.
void connectParcels(MapLinkNews &news, const ServicePeers &peers)
{
    QObject::connect(&news, &MapLinkNews::ParcelsChanged, &news, [peers] {
        if (peers.parcels)
            peers.parcels->RefreshGrids();
    });
    // With three parcel ids and a running queue, only those three are refreshed. With no queue
    // running the ids are not used and the whole grid is read again.
    QObject::connect(&news, &MapLinkNews::ParcelsWritten, &news,
                     [peers](const QSet<long> &parcelIds, bool queueRuns) {
                         if (!peers.parcels)
                             return;
                         // While a link queue runs, a reply about its lots
                         // reads only them: the queue's end reads the whole grid.
                         if (queueRuns)
                             peers.parcels->RefreshParcels(parcelIds);
                         else
                             peers.parcels->RefreshGrids();
                     });
    // The flag travels with the list because the same text argument may hold pins or another kind
    // of key; the parcel service has to read it accordingly.
    QObject::connect(&news, &MapLinkNews::ParcelsSelectedOnMap, &news,
                     [peers](const QString &list, bool isPinList) {
                         if (peers.parcels)
                             peers.parcels->ParcelsSelectedFromMap(list, isPinList);
                     });
}

void connectTasks(MapLinkNews &news, const ServicePeers &peers)
{
    QObject::connect(&news, &MapLinkNews::TaskGridStale, &news, [peers](int tabIndex, bool ask) {
        if (peers.taskCommit)
            peers.taskCommit->UpdateTaskTabGrid(tabIndex, ask);
    });
    QObject::connect(&news, &MapLinkNews::GeoParcelsDrawn, &news,
                     [peers](const clsTaskType *taskType, const QString &parcels) {
                         if (peers.taskEditing)
                             peers.taskEditing->ctAddNewGeoParcelsToGrid(taskType, parcels);
                     });
    QObject::connect(&news, &MapLinkNews::TasksCompleted, &news, [peers](const QList<long> &taskIds) {
        if (peers.legacyTasks)
            peers.legacyTasks->AnnounceCompleted(taskIds);
    });
    // Tells the recorder about one written task, while the connection above passes it a whole list
    // of completed ones.
    QObject::connect(&news, &MapLinkNews::LegacyTaskWritten, &news, [peers](long taskId, long taskTypeId) {
        if (peers.legacyTasks)
            peers.legacyTasks->AfterWrite(taskId, taskTypeId);
    });
}

} // namespace

// Call this once for each news object: the handlers are lambdas, which Qt does not recognize as
// duplicates, so a second call would make every signal act twice.
void MapLinkWiring::Connect(MapLinkNews &news, MainChrome &chrome, const ServicePeers &peers)
{
    connectChrome(news, chrome);
    connectParcels(news, peers);
    connectTasks(news, peers);
}

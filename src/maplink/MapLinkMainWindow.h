#pragma once

// The main window as the map link sees it: the connection picture in panel 5,
// the operation texts in panel 4 and the progress texts in panel 3 of
// "sbrMain", the tools "btnConnect" and "btnDisconnect" of "abrMain", and the
// parcel grid's caption, all through the main window's chrome; completed
// tasks, the task viewer, the parcel grid, the genealogy check and the
// condominium dialog go to the peers' services, and so do the task records
// (the task store's recorder).

#include "base/services/ServicePeers.h"
#include "maplink/MapLinkWindow.h"

class LinkCommand;
class MainChrome;
class SnakeLink;

class MapLinkMainWindow : public MapLinkWindow {
public:
    // peers: the other subsystems' services it calls; a missing one does
    // nothing.
    explicit MapLinkMainWindow(MainChrome &chrome, const ServicePeers &peers = {})
        : m_chrome(chrome), m_peers(peers)
    {
    }

    // The link queue and the snake link the replies move on.
    void SetLinking(LinkCommand *command, SnakeLink *snake) { m_command = command, m_snake = snake; }

    void SetConnectionPicture(const QString &key) override;
    void SetConnectToolsEnabled(bool connectEnabled, bool disconnectEnabled) override;
    void SetGridCaption(const QString &caption) override;
    void SetOperationText(const QString &text) override;
    void SetPassingOperationText(const QString &text) override;
    bool CheckForCompletedTasks(QList<long> &completedTasks) override;
    void UpdateTaskTabGrid(int tabIndex, bool askBeforeShowingAll) override;
    void RefreshGrids() override;
    void RefreshParcels(const QSet<long> &parcelIds) override;
    void ParcelsSelectedFromMap(const QString &list, bool isPinList) override;
    const clsTaskType *GetSelectedTaskTypeObject(long &typeId) override;
    void ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels) override;
    void SetProgressText(const QString &text) override;
    ParcelRows ParcelGridRows() override;
    ParcelRows SelectedParcelRows() override;
    int SelectCondoCommonParcel(const ParcelRows &rows, long &parentId, QString &parentPin) override;
    void LinkParcelRecordRemove(const QString &ids) override;
    void LinkParcelRecord(bool start) override;
    bool SnakeLinkStarted() const override;
    void LinkParcelRecordsBySnake(bool start, const QString &linkedIds) override;
    void ConversationRenewed(bool afresh) override;
    QString StopLinking(const QString &answeredIds) override;
    QString LinkingPin(qint64 parcelId) override;
    ParcelRows ParcelGridRowsOf(const QList<long> &parcelIds) override;

    bool GridHasRows() override;
    void UpdateGridSelection() override;
    bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) override;
    QSet<qint64> CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                       QList<long> &completedTasks) override;
    long WriteLegacyTask(long taskTypeId, const QStringList &pins) override;
    void AnnounceCompletedTasks(const QList<long> &taskIds) override;
    void LegacyTaskWritten(long taskId, long taskTypeId) override;

private:
    MainChrome &m_chrome;
    ServicePeers m_peers;
    LinkCommand *m_command = nullptr;
    SnakeLink *m_snake = nullptr;
};

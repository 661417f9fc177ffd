#pragma once

// The rest of the program as the map link asks it (MapLinkWindow): the
// parcel grid's rows, the create-task page's task type, the genealogy check
// and the condominium dialog go to the peers' services, and so do the task
// records (the task store's recorder). What the link tells is wired to the
// main window by MapLinkWiring.

#include "base/services/ServicePeers.h"
#include "maplink/MapLinkWindow.h"

class MainChrome;

class MapLinkMainWindow : public MapLinkWindow {
public:
    // peers: the other subsystems' services it asks; a missing one answers
    // as a window without the subsystem.
    explicit MapLinkMainWindow(MainChrome &chrome, const ServicePeers &peers = {})
        : m_chrome(chrome), m_peers(peers)
    {
    }

    ParcelRows ParcelGridRows() override;
    ParcelRows SelectedParcelRows() override;
    ParcelRows ParcelGridRowsOf(const QList<long> &parcelIds) override;
    bool GridHasRows() override;
    const clsTaskType *GetSelectedTaskTypeObject(long &typeId) override;
    bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) override;
    int SelectCondoCommonParcel(const ParcelRows &rows, long &parentId, QString &parentPin) override;
    bool CheckForCompletedTasks(QList<long> &completedTasks) override;
    QSet<qint64> CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                       QList<long> &completedTasks) override;
    long WriteLegacyTask(long taskTypeId, const QStringList &pins) override;

private:
    MainChrome &m_chrome;
    ServicePeers m_peers;
};

#pragma once

// The main window as the map link sees it: the connection picture in panel 5
// and the operation texts in panel 4 of "sbrMain", the tools "btnConnect" and
// "btnDisconnect" of "abrMain", and the parcel grid's caption; completed
// tasks are closed by the task status routine; the task viewer, the parcel
// grid's refresh and the map selection go to the main window's services.
// The other calls into later subsystems keep their stand-in bodies until
// those are built.

#include "base/services/MapLinkWindow.h"

class frmStart;
class LinkCommand;
class SnakeLink;
struct ProgramState;

class MapLinkMainWindow : public MapLinkWindow {
public:
    MapLinkMainWindow(ProgramState &state, frmStart &window) : m_state(state), m_window(window) {}

    void SetConnectionPicture(const QString &key) override;
    void SetConnectToolsEnabled(bool connectEnabled, bool disconnectEnabled) override;
    void SetGridCaption(const QString &caption) override;
    void SetOperationText(const QString &text) override;
    bool CheckForCompletedTasks() override;
    void UpdateTaskTabGrid(int tabIndex, bool askBeforeShowingAll) override;
    void RefreshGrids() override;
    void ParcelsSelectedFromMap(const QString &list, bool isPinList) override;
    const clsTaskType *GetSelectedTaskTypeObject(long &typeId) override;
    void SetProgressText(const QString &text) override;
    ParcelRows ParcelGridRows() override;
    int SelectCondoCommonParcel(const ParcelRows &rows, long &parentId, QString &parentPin) override;
    void LinkParcelRecordRemove(const QString &ids) override;
    void LinkParcelRecord(bool start) override;
    bool SnakeLinkStarted() const override;
    void LinkParcelRecordsBySnake(bool start, const QString &linkedIds) override;

    // The link queue and the snake link the replies move on.
    void SetLinking(LinkCommand *command, SnakeLink *snake) { m_command = command, m_snake = snake; }

    bool GridHasRows() override;
    QList<GridParcel> SelectedGridParcels() override;
    void UpdateGridSelection() override;
    bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) override;
    bool CloseOpenTransactions(long transTypeId, qint64 parcelId, QList<long> &completedTasks) override;
    long WriteLegacyTask(long taskTypeId, const QStringList &pins) override;
    void AnnounceCompletedTasks(const QList<long> &taskIds) override;
    void LegacyTaskWritten(long taskId, long taskTypeId) override;

private:
    bool integrationOn() const;

    ProgramState &m_state;
    frmStart &m_window;
    LinkCommand *m_command = nullptr;
    SnakeLink *m_snake = nullptr;
};

/*
 * Each class overrides an interface's members with an empty body or a fixed answer and adds no
 * fields, so a call leaves nothing behind for a later call to find. A few members are routed
 * through another virtual member of the same object, so one override in a derived fake also
 * changes the answers built on it. Where no such route exists, related answers stay independent
 * and a fake has to keep them in agreement. Out parameters are left as the caller passed them,
 * except for one text that is cleared.
 */
#pragma once

#include <optional>

// Services that do nothing, for tests that need a service only to hand it
// on. Their answers are the plain ones a missing subsystem would give (a
// pick list cancelled, a check passed); a test's own fake derives from one
// and overrides what the test watches.

#include "base/services/GenealogyServices.h"
#include "base/services/LegacyTaskServices.h"
#include "base/services/LinkedViewServices.h"
#include "base/services/MainChrome.h"
#include "base/services/MaintenanceServices.h"
#include "base/services/MapLinkServices.h"
#include "base/services/OutsideDataServices.h"
#include "base/services/ParcelServices.h"
#include "base/services/ReportServices.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/TaskEditingServices.h"
#include "base/services/ToDoTaskServices.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
// The set question does not ask ParcelHasGenealogy parcel by parcel, unlike NullCardServices: a
// fake that answers true for parcel 7 still gets an empty set from ParcelsWithGenealogy unless it
// overrides that too.
class NullGenealogyServices : public GenealogyServices {
public:
    void SetupGenealogyControls() override {}
    void BindGenealogyTab() override {}
    bool ParcelHasGenealogy(long parcelId) override { return false; }
    // The cautious answer, given for an empty list as well; a test of the simple path has to
    // override it.
    bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) override { return true; }
    QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) override { return {}; }
    QSet<long> FolderParcelsWithGenealogy(const QList<long> &parcelIds, const QString &) override
    {
        // The virtual call lets a fake that overrides ParcelsWithGenealogy answer for folders too;
        // the folder text plays no part.
        return ParcelsWithGenealogy(parcelIds);
    }
    QString FolderParcelsWithGenealogyStatement(const QString &) override { return {}; }
};

// InsertLegacyTask calls neither WriteTask nor AfterWrite, so a fake that records only those two
// sees nothing of an insert.
class NullLegacyTaskServices : public LegacyTaskServices {
public:
    void InsertLegacyTask(long taskTypeId, const QStringList &pins) override {}
    long WriteTask(long taskTypeId, const QStringList &pins) override { return 0; }
    void AfterWrite(long taskId, long taskTypeId) override {}
    QSet<qint64> CloseOpenTransactions(long transTypeId, const QList<qint64> &parcelIds,
                                       QList<long> &completedTasks) override
    {
        // completedTasks is neither filled nor cleared: ids the caller already had in it are still
        // there afterwards.
        return {};
    }
    void AnnounceCompleted(const QList<long> &taskIds) override {}
};

class NullMapLinkServices : public MapLinkServices {
public:
    void ConnectToArcmap() override {}
    void DisconnectFromArcmap() override {}
    void SendToMRL(const QString &message) override {}
    // Returns at once, whatever timeoutSeconds says. The default for command counts only for calls
    // made through this type, since C++ takes default arguments from the static type; a call
    // through the interface uses the interface's own.
    bool SendToMRLWait(const QString &message, int timeoutSeconds, const QString &notEditableMessage,
                       const QString &command = QString()) override
    {
        return false;
    }
    QString WaitingQuestion() const override { return {}; }
    // Writes nothing to the array, so a caller must set both elements before the call or it reads
    // indeterminate values.
    void GetLinkingClassCode(long result[2]) override {}
    void LinkParcelRecord(const ParcelRows &) override {}
    void LinkParcelRecordsBySnake(const ParcelRows &) override {}
    void RemoveParcelsFromMap() override {}
    void RetirePins() override {}
    void UnRetirePins() override {}
    void DeletePin() override {}
    void mnuForceParcel_Click() override {}
    bool IsConnected() const override { return false; }
    bool WaitRunning() const override { return false; }
    void HoldReplies(bool hold) override {}
    QString OwedAtClose() override { return {}; }
};

// The linked view members repeat those of NullLinkedViewServices without sharing them: a test that
// hands on both objects must override the answer in each.
class NullOutsideDataServices : public OutsideDataServices {
public:
    void SetupLinkedViewTabs() override {}
    void UpdateLaunchURLTab(int pageIndex) override {}
    QString LinkedViewParentField(int tabIndex) override { return {}; }
    bool LinkedViewHasRecord(int tabIndex, const QString &value) override { return false; }
    QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) override { return {}; }
    void RefreshLinkedViewsExcept(int shownIndex) override {}
    void SetupSwapTableTab() override {}
    QString GatherTaskDocument(long taskId, int respondMethod) override
    {
        // Task 42 with method 3 gives "42|3". The bar cannot occur in either number, so a fake can
        // tell from the text exactly which task and method were asked for.
        return QString::number(taskId) + "|" + QString::number(respondMethod);
    }
    void SendTaskToVendors(const QString &document) override {}
    void SendAttributeToVendors(const QString &attributeId, long documentId, long eventType) override {}
    // Gathers and sends in one call, both through virtual members: a fake that overrides only the
    // text overload still sees "42|3" for task 42 and method 3. Overriding one overload hides the
    // other for calls made through the fake's own type, though calls through the interface still
    // reach both.
    void SendTaskToVendors(long taskId, int respondMethod) override
    {
        SendTaskToVendors(GatherTaskDocument(taskId, respondMethod));
    }
};

class NullLinkedViewServices : public LinkedViewServices {
public:
    void SetupLinkedViewTabs() override {}
    void UpdateLaunchURLTab(int pageIndex) override {}
    QString LinkedViewParentField(int tabIndex) override { return {}; }
    bool LinkedViewHasRecord(int tabIndex, const QString &value) override { return false; }
    QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) override { return {}; }
    void RefreshLinkedViewsExcept(int shownIndex) override {}
};

// Selected ids follow SelectedParcels, RowsOfParcels follows SelectedRows, and the row count
// follows GridRows. Nothing ties those three sources together, nor CurrentPin and CurrentParcelId
// to them, so a fake with a selection must set each one its test reads.
class NullParcelServices : public ParcelServices {
public:
    bool SetGridColumns(const QList<ParcelGridColumn> &columns) override { return false; }
    void InitCardTree() override {}
    void CreateRecordStyles() override {}
    void UpdateGridSelection() override {}
    void RefreshGrids() override {}
    // A write to some parcels re-reads the grid, as far as a double tells.
    void RefreshParcels(const QSet<long> &parcelIds) override
    {
        // One refresh for the whole set, not one per parcel: three ids call RefreshGrids once, and
        // an empty set calls it not at all.
        if (!parcelIds.isEmpty())
            RefreshGrids();
    }
    void ParcelsSelectedFromMap(const QString &list, bool isPinList) override {}
    void ParcelSelectSingleRow(const QString &value, bool byPin) override {}
    QString GetSelectedTreePin() override { return QString(); }
    void ToggleGridFilterBar(bool show) override {}
    void DoParcelIncrement() override {}
    void ShowSearch() override {}
    bool ReadsPending() const override { return false; }
    QString CurrentPin() override { return QString(); }
    QList<SelectedParcel> SelectedParcels() override { return {}; }
    ParcelRows GridRows() override { return {}; }
    ParcelRows SelectedRows() override { return {}; }
    QList<long> SelectedParcelIds() override
    {
        QList<long> ids;
        // Order and duplicates are kept. An id that does not read as a number becomes 0 rather
        // than being skipped, so the result is as long as the selection.
        for (const SelectedParcel &parcel : SelectedParcels())
            ids << parcel.id.toLong();
        return ids;
    }
    // The selected rows, among which the caller finds its parcels.
    ParcelRows RowsOfParcels(const QList<long> &) override { return SelectedRows(); }
    int GridRowCount() override { return GridRows().Count(); }
    // Reports success without selecting anything: SelectedParcels answers the same after the call
    // as before it.
    bool RequeryAndSelectParcels(const QList<long> &ids) override { return true; }
    void CreateBlockFolder(const QString &pin) override {}
    QString SelectedFolderKey() override { return QString(); }
    long CurrentParcelId() override { return 0; }
    long PickExistingParcels(const QString &caption, QStringList &checkedIds, const QStringList &disabledIds,
                             QString &ids) override
    {
        // The cancelled pick; checkedIds and ids keep what the caller put in them.
        return 2;
    }
    QString NextParcelNumber(const QString &pin, int segmentIndex, bool nextAvailable) override
    {
        return QString();
    }
};

class NullTaskCommitServices : public TaskCommitServices {
public:
    void UpdateTaskTabGrid(int tabIndex, bool askFilter) override {}
    bool CheckForCompletedTasks() override { return false; }
    // Agrees with CheckForCompletedTasks: nothing is completed and the list is not touched.
    bool MarkCompletedTasks(QList<long> &) override { return false; }
    void AnnounceCompletedTasks(const QList<long> &) override {}
    bool CommitTask() override { return false; }
    bool CommitRunning() const override { return false; }
};

// The validity checks pass while composing a task fails, so a test that needs a composed task must
// override ComposeTaskForCommit, not the checks.
class NullTaskEditingServices : public TaskEditingServices {
public:
    void GetAttachmentTypes() override {}
    bool GetTaskTypes() override { return false; }
    void BuildCreateTaskGrid(const FieldDefinitions *fields) override {}
    void BuildCreateTaskTab() override {}
    void BindTaskEditorGrid() override {}
    void SetInitialTaskType() override {}
    // Stays 0 even after SetInitialTaskType, so a caller comparing the value before and after sees
    // no change.
    quint64 InitialTaskTypesSet() const override { return 0; }
    void SelectionFollowed(bool reRead) override {}
    bool ReadSelectedParcelsAgain(const QSet<long> &parcelIds) override { return false; }
    // typeId is not written; the null pointer is the whole answer and must be tested before use.
    const clsTaskType *GetSelectedTaskTypeObject(long &typeId) override { return nullptr; }
    // parentId and parentPin are left alone, so they mean nothing new after this 0.
    int SelectCondoCommonParcel(QWidget *owner, const ParcelRows &rows, long &parentId,
                                QString &parentPin) override
    {
        return 0;
    }
    bool ComposeTaskForCommit(ComposedTask &task) override { return false; }
    bool IsTaskDataValid(const GridArray &rows) override { return true; }
    bool ValidRoleCount(const clsTaskType &taskType, long role, long count) override { return true; }
    // plan comes back as it was passed in; only the returned number answers.
    int ShowCreatePlan(CreatePlanInfo &plan) override { return 5; }
    void SetCommitInProgress(bool busy) override {}
    void ReBindTaskGrid() override {}
    void ForgetAttachments() override {}
    void DisableTaskEditorControls() override {}
    bool HoldsStoredTaskOfSelection() override { return false; }
    bool HoldsComposedTaskOfSelection() override { return false; }
    void ReleaseStoredTask() override {}
    void ReadStoredTaskAgain() override {}
    void ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels) override {}
    void ctAddGeoParcelLinks(const GridArray &rows) override {}
    QList<const clsTaskType *> EnabledTaskTypes() override { return {}; }
    void CheckToDoTaskParents(const ParcelRows &parents) override {}
    void StartToDoTask(const clsTaskType &taskType) override {}
    void AddToDoTaskParents(const clsTaskType &taskType, const ParcelRows &parents) override {}
    void UpdateCtGridByTaskType(const clsTaskType &taskType) override {}
};

class NullToDoTaskServices : public ToDoTaskServices {
public:
    void BuildToDoTaskGrid() override {}
    // True without BuildToDoTaskGrid ever having been called; the two are not linked.
    bool IsToDoGridBound() override { return true; }
    void RefreshToDoGrid() override {}
    void ReleaseTask() override {}
    void FinalizeTask() override {}
    bool TaskIsOpen() override { return false; }
    QList<QPair<QString, QString>> OpenTaskValues() override { return {}; }
    // Empties the caller's text instead of leaving it, so a statement passed in is gone after the
    // call.
    void UpdateTaskTabCaption(QString &sql) override { sql.clear(); }
    // No value at all, which differs from an optional holding an empty text: a caller must test it
    // first, as value() would throw.
    std::optional<QString> TaskViewerTasks(const QString &) override { return std::nullopt; }
    bool ReadsPending() const override { return false; }
};

class NullMaintenanceServices : public MaintenanceServices {
public:
    void ClearDynamicControls() override {}
    void BuildMaintenanceControls(const FieldDefinitions *fields, const ControlPosition *saveButton) override
    {
    }
    void BuildMaintenanceGrid(const FieldDefinitions *fields) override {}
    void BindMaintenanceGrid() override {}
    void BindMaintenanceControls() override {}
    void mnuToggleView_Click(const QString &caption) override {}
    // Leaving the page is never held up; a test of the refusal overrides this.
    bool MayLeavePage() override { return true; }
};

class NullReportServices : public ReportServices {
public:
    // The shared pointer is taken by value and not stored, so this call's share of the report ends
    // with the call.
    void ShowReportBuilder(std::shared_ptr<clsReport> report, const QString &filterPin) override {}
    bool ShowGenealogyReport(const QString &pin) override { return false; }
    void QuickGenealogyReport(const QString &pin) override {}
};

class NullMainChrome : public MainChrome {
public:
    void SetPanelText(int, const QString &) override {}
    void SetPassingPanelText(int, const QString &) override {}
    void ClearPassingPanelTexts() override {}
    void SetPanelPicture(int, const QString &) override {}
    void SetToolEnabled(const QString &, bool) override {}
    bool ToolChecked(const QString &) const override { return false; }
    void SetCardsCaption(const QString &) override {}
    // Returns without running the menu, so a test does not block in its event loop. Null is also
    // what QMenu::exec gives when nothing is chosen. NullCardServices, by contrast, does run its
    // menu.
    QAction *ShowPopupMenu(QMenu &, const QPoint &) override { return nullptr; }
    void ActivateMainTab(int) override {}
    // A dialog given this null parent is a top-level window that no other widget owns, so its
    // creator must see to its deletion.
    QWidget *DialogParent() const override { return nullptr; }
    void FocusParcelGrid() override {}
};

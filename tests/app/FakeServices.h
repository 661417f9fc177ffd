/*
 * Replaces the main window's services with recorders that write their calls to one shared log, so
 * a test can check order across subsystems. Calls that a fake does not override fall through to
 * its Null base and leave no entry. FakeServices owns the log and Make hands out the fakes, which
 * keep references to that log, so the FakeServices object must stay in place and outlive the
 * window using them. A test passes the set to the window, then steers some answers through hooks
 * and flags reached by the kept pointers, and reads the log.
 */
#pragma once

// Subsystem services for main-window tests: each records the calls it gets,
// in one shared log, and can be told what to answer.

#include "NullServices.h"
#include "app/MainWindowServices.h"

#include <QStringList>

#include <functional>

// Entries are matched whole, arguments included: after SendToMRL was called with "x",
// has("SendToMRL x") is true and has("SendToMRL") is false.
struct CallLog {
    QStringList calls;
    bool has(const QString &call) const { return calls.contains(call); }
    int count(const QString &call) const { return int(calls.count(call)); }
};

class FakeParcels : public NullParcelServices {
public:
    explicit FakeParcels(CallLog &log) : m_log(log) {}
    void InitCardTree() override { m_log.calls << "InitCardTree"; }
    void CreateRecordStyles() override { m_log.calls << "CreateRecordStyles"; }
    void UpdateGridSelection() override { m_log.calls << "UpdateGridSelection"; }

private:
    CallLog &m_log;
};

class FakeMapLink : public NullMapLinkServices {
public:
    explicit FakeMapLink(CallLog &log) : m_log(log) {}
    void ConnectToArcmap() override { m_log.calls << "ConnectToArcmap"; }
    void DisconnectFromArcmap() override { m_log.calls << "DisconnectFromArcmap"; }
    void SendToMRL(const QString &m) override { m_log.calls << "SendToMRL " + m; }
    // Answers true at once without waiting. Only the message reaches the log; the other arguments
    // are dropped.
    bool SendToMRLWait(const QString &m, int, const QString &, const QString & = QString()) override
    {
        m_log.calls << "SendToMRLWait " + m;
        return true;
    }

private:
    CallLog &m_log;
};

class FakeTaskEditing : public NullTaskEditingServices {
public:
    explicit FakeTaskEditing(CallLog &log) : m_log(log) {}
    void GetAttachmentTypes() override { m_log.calls << "GetAttachmentTypes"; }
    // The entry is written before the hook runs, so it stands ahead of anything the hook causes to
    // be logged. Without a hook the answer is true.
    bool GetTaskTypes() override
    {
        m_log.calls << "GetTaskTypes";
        if (onGetTaskTypes)
            return onGetTaskTypes();
        return true;
    }
    void BuildCreateTaskGrid(const FieldDefinitions *) override { m_log.calls << "BuildCreateTaskGrid"; }
    void BuildCreateTaskTab() override { m_log.calls << "BuildCreateTaskTab"; }
    // The hook lets a test add the side effects of a real binding, such as clearing the flag that
    // asked for it.
    void BindTaskEditorGrid() override
    {
        m_log.calls << "BindTaskEditorGrid";
        if (onBind)
            onBind();
    }
    void SetInitialTaskType() override { m_log.calls << "SetInitialTaskType"; }
    // Counted from the log rather than kept apart, so clearing the log also sets this back to 0.
    quint64 InitialTaskTypesSet() const override { return quint64(m_log.count("SetInitialTaskType")); }
    bool HoldsStoredTaskOfSelection() override { return holdsStoredTask; }
    bool HoldsComposedTaskOfSelection() override { return false; }
    // Kept in its own list and not in the log, so tests that compare the whole log are not
    // disturbed. The same holds for readAgain.
    void SelectionFollowed(bool reRead) override { followed << reRead; }
    // Notes the parcel ids and answers whether the page stays as it is, which the test decides
    // beforehand through keepsPage.
    bool ReadSelectedParcelsAgain(const QSet<long> &parcelIds) override
    {
        readAgain << parcelIds;
        return keepsPage;
    }

    // An empty hook means the default behaviour. It is tested before each call because calling an
    // empty std::function throws.
    std::function<bool()> onGetTaskTypes;
    std::function<void()> onBind;
    bool holdsStoredTask = false;
    // What the hub told the page (a re-read or not), what the activations
    // asked it to read again, and whether the page stays.
    QList<bool> followed;
    QList<QSet<long>> readAgain;
    bool keepsPage = false;

private:
    CallLog &m_log;
};

class FakeTaskCommit : public NullTaskCommitServices {
public:
    explicit FakeTaskCommit(CallLog &log) : m_log(log) {}
    // Tab 2 with ask set is logged as "UpdateTaskTabGrid 2 ask", without it as "UpdateTaskTabGrid
    // 2 quiet".
    void UpdateTaskTabGrid(int tab, bool ask) override
    {
        m_log.calls << QString("UpdateTaskTabGrid %1 %2").arg(tab).arg(ask ? "ask" : "quiet");
    }
    // Answers false, so the caller sees a commit that did not go through; the call itself is what
    // tests count.
    bool CommitTask() override
    {
        m_log.calls << "CommitTask";
        return false;
    }

private:
    CallLog &m_log;
};

class FakeGenealogy : public NullGenealogyServices {
public:
    explicit FakeGenealogy(CallLog &log) : m_log(log) {}
    void SetupGenealogyControls() override { m_log.calls << "SetupGenealogyControls"; }
    void BindGenealogyTab() override { m_log.calls << "BindGenealogyTab"; }

private:
    CallLog &m_log;
};

class FakeMaintenance : public NullMaintenanceServices {
public:
    explicit FakeMaintenance(CallLog &log) : m_log(log) {}
    void ClearDynamicControls() override { m_log.calls << "ClearDynamicControls"; }
    void BuildMaintenanceControls(const FieldDefinitions *, const ControlPosition *) override
    {
        m_log.calls << "BuildMaintenanceControls";
    }
    void BuildMaintenanceGrid(const FieldDefinitions *) override { m_log.calls << "BuildMaintenanceGrid"; }
    void BindMaintenanceGrid() override { m_log.calls << "BindMaintenanceGrid"; }
    void BindMaintenanceControls() override { m_log.calls << "BindMaintenanceControls"; }
    void mnuToggleView_Click(const QString &caption) override
    {
        m_log.calls << "mnuToggleView_Click " + caption;
    }

private:
    CallLog &m_log;
};

class FakeToDoTasks : public NullToDoTaskServices {
public:
    explicit FakeToDoTasks(CallLog &log) : m_log(log) {}
    void BuildToDoTaskGrid() override { m_log.calls << "BuildToDoTaskGrid"; }
    void RefreshToDoGrid() override { m_log.calls << "RefreshToDoGrid"; }
    void ReleaseTask() override { m_log.calls << "ReleaseTask"; }

private:
    CallLog &m_log;
};

class FakeOutsideData : public NullOutsideDataServices {
public:
    explicit FakeOutsideData(CallLog &log) : m_log(log) {}
    void SetupLinkedViewTabs() override
    {
        m_log.calls << "SetupLinkedViewTabs";
        if (onSetupLinkedViews)
            onSetupLinkedViews();
    }
    void SetupSwapTableTab() override { m_log.calls << "SetupSwapTableTab"; }
    void UpdateLaunchURLTab(int index) override
    {
        m_log.calls << QString("UpdateLaunchURLTab %1").arg(index);
    }

    std::function<void()> onSetupLinkedViews;

private:
    CallLog &m_log;
};

// A full set of recording services over one log.
struct FakeServices {
    // Every fake made by Make refers to this member, so copying the struct would leave them
    // writing to the first one's log.
    CallLog log;
    // These three are null until Make runs. They do not own their fakes and hold good only as long
    // as the service set that does.
    FakeMapLink *mapLink = nullptr;
    FakeTaskEditing *taskEditing = nullptr;
    FakeOutsideData *outsideData = nullptr;

    // Gives ownership of all the fakes to the caller. A further call makes a new set over the same
    // log and points the three members at the new fakes.
    MainWindowServices Make()
    {
        MainWindowServices s;
        s.parcels = std::make_unique<FakeParcels>(log);
        auto map = std::make_unique<FakeMapLink>(log);
        // Taken before the move, which leaves the local pointer null.
        mapLink = map.get();
        s.mapLink = std::move(map);
        auto edit = std::make_unique<FakeTaskEditing>(log);
        taskEditing = edit.get();
        s.taskEditing = std::move(edit);
        s.taskCommit = std::make_unique<FakeTaskCommit>(log);
        s.genealogy = std::make_unique<FakeGenealogy>(log);
        s.maintenance = std::make_unique<FakeMaintenance>(log);
        s.toDoTasks = std::make_unique<FakeToDoTasks>(log);
        auto outside = std::make_unique<FakeOutsideData>(log);
        outsideData = outside.get();
        s.outsideData = std::move(outside);
        return s;
    }
};

#pragma once

// The create-task page without its widgets: the task types and their list,
// the task modes, the stored-task list's columns, the attachment types, the
// Add New button's menu, the start-from and date boxes, and the grid model.
// It does what the main window's start and page activation ask of task
// editing; TaskEditorPage shows it in the page's controls.

#include "taskedit/parcels/CtGeoParcels.h"
#include "taskedit/grid/CtGrid.h"
#include "taskedit/page/TaskTypes.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class FieldDefinitions;
class QWidget;
struct ProgramState;

class TaskEditor {
public:
    // What the page needs of the program state and of its widgets; the
    // other subsystems it reaches through its peers.
    struct Hooks {
        // Replaces the page's own inheritance into new rows when set.
        std::function<void(const clsTaskType &type, int first, int last, GridArray &rows)> performInheritance;
        // The owner of the page's dialogs.
        std::function<QWidget *()> dialogOwner;
        // The parcel type chosen for drawn parcels (TypeID) and the count box.
        std::function<long()> parcelTypeId;
        std::function<int()> childCount;
        // Add New in the state's workflow: children drawn on the map.
        std::function<void()> addMapDrawnChildren;
        // The grid's rows changed.
        std::function<void()> reBind;
        // Only the values of these rows changed, the rows staying as they
        // were; reBind stands in where it is not given.
        std::function<void(const QList<int> &rows)> rowsRefilled;
        // Anything else on the page changed.
        std::function<void()> changed;
    };

    // A column of the stored-task list "cboCtSelectTask": caption and key.
    struct SelectTaskColumn {
        QString key;
        bool shown = false;
    };
    // An entry of the Add New button's menu: a glyph field's name, its first
    // value range's description and the glyph-field number it carries.
    struct AddNewEntry {
        QString name;
        QString description;
        QString key;
    };

    // The parcel browser (tree, grid, pick list, numbering), the map link,
    // the task commit and the to-do page (the open to-do task and its
    // values) come in as peers.
    TaskEditor(ProgramState &state, const ServicePeers &peers, Hooks hooks);

    // The main window's start and page activation.
    void GetAttachmentTypes();
    bool GetTaskTypes();
    void BuildCreateTaskGrid(const FieldDefinitions *fields);
    void BuildCreateTaskTab();
    void SetupSelectTaskCombo();
    void BindTaskEditorGrid();
    void SetInitialTaskType();
    quint64 InitialTaskTypesSet() const { return m_initialTaskTypesSet; }
    // A re-read of the parcel grid read these parcels' rows (or the grid
    // whole, ProgramState::parcelsReadWhole; none named: the re-reads that
    // came while the page was hidden, every parcel read again). A page in
    // step with the clerk's selection (SelectionFollowed) stays as it is:
    // every row stays, a parcel deleted meanwhile keeps its row, and each
    // register parcel's cells the clerk has not edited take the register's
    // values. One not composed since, in Add New or Add Existing, takes the
    // role and parent transaction a build and SetInitialTaskType give them
    // and stays built; one the clerk composed keeps its edited cells, rows
    // added and removed, type and transactions; a stored task (Edit Task,
    // Delete Task) stays as loaded. False, with nothing changed, where only
    // a build shows what a build would (the clerk chose other parcels,
    // nothing built since the last commit; an error, which the build then
    // reports).
    bool ReadSelectedParcelsAgain(const QSet<long> &parcelIds);
    const clsTaskType *GetSelectedTaskTypeObject(long &typeId) const
    {
        return m_types.GetSelectedTaskTypeObject(typeId);
    }

    // Fills the new child rows first..last of the rows by each field's
    // inheritance mode, or clones the single parent when the task type says
    // so; the task type may be none. The grid re-reads the rows.
    void ctPerformInheritance(const clsTaskType *taskType, int firstRow, int lastRow, GridArray &rows);

    // The checks of a composed task's data (see CtDataChecks).
    bool IsTaskDataValid(const GridArray &rows);
    bool ParcelExists(const QString &pin);

    // The user chose an entry of the task-type list: the grid takes the
    // type's shape. Nothing while the list is muted.
    void cboCtTaskTypes_Click(int index);
    // A grid column was resized (width in twips): the transaction drop-down
    // follows the transaction column, at least 1200 wide.
    void grdCTParcels_ColResize(int column, int width);
    // The task-mode list's index (TaskMode; -1 none).
    void SetTaskMode(int index) { m_taskMode = index; }

    TaskTypes &Types() { return m_types; }
    const TaskTypes &Types() const { return m_types; }
    CtGrid &Grid() { return m_grid; }
    // The children drawn on the map (state "NM").
    CtGeoParcels &GeoParcels() { return m_geoParcels; }
    const CtGrid &Grid() const { return m_grid; }

    // The page's lists and boxes, as the set-up and the fills leave them.
    const QStringList &TaskModes() const { return m_taskModes; }
    int TaskMode() const { return m_taskMode; }
    const QList<TaskTypes::Entry> &AttachmentTypes() const { return m_attachmentTypes; }
    const QList<SelectTaskColumn> &SelectTaskColumns() const { return m_selectTaskColumns; }
    // 0 a plain button, 3 a button that opens its menu.
    int AddNewStyle() const { return m_addNewStyle; }
    const QList<AddNewEntry> &AddNewMenu() const { return m_addNewMenu; }
    // The transaction drop-down's size in twips.
    int DropDownHeight() const { return m_dropDownHeight; }
    int DropDownWidth() const { return m_dropDownWidth; }
    QString StartFrom() const { return m_startFrom; }
    void SetStartFrom(const QString &pin);
    QDateTime TaskDateTime() const { return m_taskDateTime; }
    // The index of the task-type entry last accepted; -1 none.
    int TaskTypeIndex() const { return m_taskTypeIndex; }
    bool TaskTypeClickMuted() const { return m_taskTypeClickMuted; }
    // The type id of the stored task chosen in Edit and Delete Task.
    long StoredTaskTypeId() const { return m_storedTaskTypeId; }
    void SetStoredTaskTypeId(long id) { m_storedTaskTypeId = id; }
    // Narrows the task-type list to one type (an opened to-do task); the
    // next binding of the grid loads the full list again.
    void ShowOnlyTaskType(const clsTaskType &taskType)
    {
        m_types.ShowOnly(taskType);
        m_reloadTaskTypes = true;
    }
    void SetTaskDateTime(const QDateTime &at)
    {
        m_taskDateTime = at;
        changed();
    }
    const Hooks &PageHooks() const { return m_hooks; }
    const ServicePeers &Peers() const { return m_peers; }
    // True while a to-do task is open (ToDoTaskServices::TaskIsOpen).
    bool ToDoTaskIsOpen() const;
    // The page as it stands is taken as built: its rows, its date and the
    // selected parcels it was built from.
    void MarkBuilt();
    // The page shows what the selected parcels give it (a build, a stored
    // task loaded for the selected parcel).
    void MarkInStep();
    // After a commit the page holds nothing composed until it is built again.
    void ForgetBuilt()
    {
        m_built = false;
        m_stepKnown = false;
        m_inStep = false;
    }
    // The selection hub ran, inside a re-read of the parcel grid or not:
    // whether the page is still in step with the clerk's choice. A re-read
    // keeps the page in step whatever its selection now holds (a parcel
    // deleted meanwhile has left it); any other run leaves it in step only
    // where the same parcels are selected.
    void SelectionFollowed(bool reRead);
    bool InStep() const { return m_stepKnown && m_inStep; }
    // Whether the clerk changed the rows or the date since the page was
    // built (false when it was not built since the last commit).
    bool ComposedSinceBuilt() const;
    // Whether the selected parcels are those the page was built from (as
    // re-reads since have left the selection).
    bool BuiltFromSelection() const;

private:
    CtGrid::Page gridPage();
    CtGeoParcels::Page geoPage();
    void changed();
    // Sets each system type's id from the rows of "SELECT id,name FROM ..."
    // (placeholders for the configured names) whose name is its own.
    void readSystemIds(const QString &statementText, const QList<QPair<QString, long *>> &ids);
    void buildAddNewMenu();
    QList<long> selectedIds() const;

    ProgramState &m_state;
    ServicePeers m_peers;
    Hooks m_hooks;
    TaskTypes m_types;
    CtGrid m_grid;
    CtGeoParcels m_geoParcels;
    QStringList m_taskModes;
    int m_taskMode = -1;
    // The runs of SetInitialTaskType so far.
    quint64 m_initialTaskTypesSet = 0;
    QList<TaskTypes::Entry> m_attachmentTypes;
    QList<SelectTaskColumn> m_selectTaskColumns;
    int m_addNewStyle = 0;
    QList<AddNewEntry> m_addNewMenu;
    int m_dropDownHeight = 0;
    int m_dropDownWidth = 0;
    QString m_startFrom;
    QDateTime m_taskDateTime;
    bool m_taskTypeClickMuted = false;
    int m_taskTypeIndex = -1;
    long m_storedTaskTypeId = -1;
    bool m_reloadTaskTypes = false;
    bool m_built = false;
    GridArray m_builtRows;
    QDateTime m_builtAt;
    // The clerk's selection the page is in step with, as the grid's
    // re-reads leave it; known from a build or a stored task's load until
    // the next commit.
    QList<long> m_stepFrom;
    bool m_stepKnown = false;
    bool m_inStep = false;
};

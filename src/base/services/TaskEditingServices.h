#pragma once

#include <QList>
#include <QSet>
#include <QString>

class FieldDefinitions;
class GridArray;
struct ComposedTask;
struct CreatePlanInfo;
class clsTaskType;
class ParcelRows;
class QWidget;

// What the main window's start and page activation use of task editing. The
// create-task page (TaskEditorPage) implements it.
class TaskEditingServices {
public:
    virtual ~TaskEditingServices() = default;

    // Fills the attachment-type list; reports its own errors.
    virtual void GetAttachmentTypes() = 0;
    // Loads the task types; false (after its own message) when there is none.
    virtual bool GetTaskTypes() = 0;
    // Sets up the create-task grid's columns from its saved layout and the
    // field definitions; fills the create-task grid's column indexes.
    virtual void BuildCreateTaskGrid(const FieldDefinitions *fields) = 0;
    // Prepares the create-task page (type ids, task modes, row array).
    virtual void BuildCreateTaskTab() = 0;
    // Fills the create-task grid from the selected parcels and clears the
    // page's rebind flag.
    virtual void BindTaskEditorGrid() = 0;
    // Chooses the default task type for the number of parents.
    virtual void SetInitialTaskType() = 0;
    // How many times the page was given its default task type so far: whoever
    // lets the task mode's click build the page gives it no second one.
    virtual quint64 InitialTaskTypesSet() const = 0;
    // The selection hub ran: inside a re-read of the parcel grid (reRead,
    // the selection then being the clerk's parcels still shown) or after
    // anything else. The page notes whether the clerk chose other parcels
    // since it was built; it hears this whether it is shown or not.
    virtual void SelectionFollowed(bool reRead) = 0;
    // After a refresh that read these parcels' rows of the parcel grid (or
    // the grid whole; none named: the re-reads while the page was hidden),
    // the page reads their rows again (every register parcel's after a
    // whole read) but for the cells the clerk edited, and stays as
    // composed; false where it must be built afresh (the clerk chose other
    // parcels, or nothing is built).
    virtual bool ReadSelectedParcelsAgain(const QSet<long> &parcelIds) = 0;
    // The task type chosen on the create-task page (nullptr for none);
    // typeId receives its list entry's id when one is chosen.
    virtual const clsTaskType *GetSelectedTaskTypeObject(long &typeId) = 0;
    // The condominium dialog "Parent Condo Common Parcel" over the common
    // areas among the rows: 1 after OK with the chosen area's id and PIN, 2
    // after Cancel (-1 and empty), 0 when there is none to choose.
    virtual int SelectCondoCommonParcel(QWidget *owner, const ParcelRows &rows, long &parentId,
                                        QString &parentPin) = 0;

    // The task commit's side of the page. The task as composed (false when
    // the page has none to commit); the data check of new children; a count
    // of parents (1) or children (2) against the type's limits, with its own
    // message; the plan dialog (1 Create with the plan's fields, 5 Skip).
    virtual bool ComposeTaskForCommit(ComposedTask &task) = 0;
    virtual bool IsTaskDataValid(const GridArray &rows) = 0;
    virtual bool ValidRoleCount(const clsTaskType &taskType, long role, long count) = 0;
    virtual int ShowCreatePlan(CreatePlanInfo &plan) = 0;
    // The page is disabled while a commit runs and enabled after it.
    virtual void SetCommitInProgress(bool busy) = 0;
    // The rows changed under the page (a commit, or one given back).
    virtual void ReBindTaskGrid() = 0;
    // After every committed task the page keeps no attachment pending: the
    // list, its count and its changed mark are emptied.
    virtual void ForgetAttachments() = 0;
    // Empties the grid and disables the page.
    virtual void DisableTaskEditorControls() = 0;
    // Whether the page holds a stored task (Edit Task, Delete Task) of the
    // parcel that is still the only one selected and the current one: an
    // activation after a refresh that left the selection as it was keeps it
    // and the clerk's edits.
    virtual bool HoldsStoredTaskOfSelection() = 0;
    // Whether the clerk composed a task in Add New or Add Existing (rows,
    // cells, attachments or the date changed since the page was built from
    // the selection) and the same parcels are still selected: an activation
    // after a refresh or a map reply keeps it.
    virtual bool HoldsComposedTaskOfSelection() = 0;
    // After the page's own Save Edits or Delete Task it holds no stored task,
    // so the next activation rebuilds it from the selection.
    virtual void ReleaseStoredTask() = 0;
    // The stored task the page holds (Edit Task, Delete Task) is read again
    // and shown as it stands now: a Delete Task refused because the task
    // changed meanwhile shows what it would have deleted.
    virtual void ReadStoredTaskAgain() = 0;
    // The parcels drawn on the map (the listener's items "PIN|feature
    // id|esri type" joined by ",") join the create-task grid as new children.
    virtual void ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels) = 0;
    // Once a task is written and the new rows hold their parcel ids: links
    // the drawn features to the new parcels ("CTGEOLINK"). Reports its own
    // errors.
    virtual void ctAddGeoParcelLinks(const GridArray &rows) = 0;

    // Opening a to-do task. The enabled task types, in the page's order.
    virtual QList<const clsTaskType *> EnabledTaskTypes() = 0;
    // Throws, as AddToDoTaskParents would, when the parent parcels cannot
    // fill the grid's rows (a column the parcel table lacks); the page is
    // not touched.
    virtual void CheckToDoTaskParents(const ParcelRows &parents) = 0;
    // The page set up for a new task of the type: the type list holds only
    // that type (all types come back at the next binding), the mode "Add New
    // Task", the date and time now; the rows are emptied.
    virtual void StartToDoTask(const clsTaskType &taskType) = 0;
    // The parent parcels (every field of the parcel table, all selected)
    // become parent rows of the type, and the grid re-binds.
    virtual void AddToDoTaskParents(const clsTaskType &taskType, const ParcelRows &parents) = 0;
    // The rows take the shape of the task type.
    virtual void UpdateCtGridByTaskType(const clsTaskType &taskType) = 0;
};

/*
 * Ties the widgets of the create-task page to a TaskEditor that holds the page's state. What the
 * clerk does reaches the editor through the signals connected in wire(). The editor answers
 * through hooks: one has show() copy its state into the boxes and lists, others refresh the grid's
 * model. While show() runs, m_showing keeps its changes to the boxes from being taken for the
 * clerk's input. For a commit the page gathers the editor's rows and types, the date boxes and the
 * stored task and attachments held by its actions into one ComposedTask.
 */
#include "taskedit/page/TaskEditorPage.h"

#include "base/errors/modMessaging.h"
#include "taskedit/page/CtHeldTask.h"
#include "base/text/TaskVocabulary.h"

#include "base/state/ProgramState.h"
#include "platform/grid/ArrowKeysWrap.h"
#include "platform/grid/EnterMovesOn.h"
#include "platform/grid/GridLayout.h"
#include "platform/system/LocalFiles.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TypedDateEdit.h"
#include "taskedit/grid/CtGridModel.h"
#include "taskedit/parcels/CtNewChildren.h"
#include "taskedit/page/CtPageActions.h"
#include "taskedit/grid/CtCellDelegate.h"
#include "taskedit/grid/RoleCountValidation.h"
#include "taskedit/dialogs/frmCondo.h"
#include "taskedit/dialogs/frmCreatePlan.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>

#include <algorithm>

// Fills in the hooks, then makes the editor, the model and the actions in that order, since the
// model needs the editor's grid and the actions need both. Hooks set by the caller are replaced
// here, except performInheritance, which passes through, and addMapDrawnChildren, which gets a
// default only when empty.
TaskEditorPage::TaskEditorPage(ProgramState &state, const Controls &controls, const ServicePeers &peers,
                               TaskEditor::Hooks hooks)
    : m_state(state), m_controls(controls)
{
    // The editor exists before the model does, so a call that comes in between has nothing to
    // refresh and returns.
    hooks.reBind = [this] {
        if (!m_model)
            return;
        m_model->ReBind();
        // The rows are laid out now, before the page is next painted: laid
        // out later, they would paint the grid a second time.
        if (m_controls.grdCtParcels)
            m_controls.grdCtParcels->doItemsLayout();
    };
    hooks.rowsRefilled = [this](const QList<int> &rows) {
        if (m_model)
            m_model->RowsRefilled(rows);
    };
    hooks.changed = [this] { show(); };
    hooks.dialogOwner = [this] { return m_controls.grdCtParcels->window(); };
    // With no parcel type list, or nothing chosen in it, the answer is type 3.
    hooks.parcelTypeId = [this] {
        QComboBox *type = m_controls.cboCtParcelType;
        return type && type->currentIndex() >= 0 ? long(type->currentData().toLongLong()) : 3L;
    };
    // In the state-specific workflow Add New asks for the parcels drawn on the map.
    if (!hooks.addMapDrawnChildren)
        hooks.addMapDrawnChildren = [this] { m_editor->GeoParcels().AskForDrawnParcels(); };
    // Without a count box Add New works with one child.
    hooks.childCount = [this] {
        return m_controls.txtCtAddChildren ? m_controls.txtCtAddChildren->value() : 1;
    };
    // The hooks are moved into the editor here, so they must be complete by now. They capture the
    // page and look up m_editor and m_model when called, which is why they could be written before
    // either was made.
    m_editor = std::make_unique<TaskEditor>(state, peers, std::move(hooks));
    m_model = new CtGridModel(m_editor->Grid(), this);
    QTableView *grid = m_controls.grdCtParcels;
    grid->setModel(m_model);
    grid->setItemDelegate(new CtCellDelegate(grid));
    // One row is marked, the current one.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionsMovable(true);
    // Row heights are given in twips, 1440 to the inch: 300 twips make 20 pixels at 96 dots per
    // inch.
    grid->verticalHeader()->setDefaultSectionSize(Twips::ToPixelsY(300));
    grid->setTabKeyNavigation(true);
    EnterMovesOn::Install(grid);
    ArrowKeysWrap::Install(grid);
    wire();
    // The page's own commands announce their writes with it as the writer.
    m_actions =
        new CtPageActions(state, *m_editor, *m_model, grid, static_cast<const TaskEditingServices *>(this));
}

TaskEditorPage::~TaskEditorPage()
{
    // The actions hold references to the editor and the model. Deleting them in the destructor's
    // body ends them first, as members and child objects are destroyed only after it.
    delete m_actions;
}

void TaskEditorPage::wire()
{
    // The index is passed on only for a choice made outside show(), which itself sets this list
    // from the editor's selected entry.
    connect(m_controls.cboCtTaskTypes, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            m_editor->cboCtTaskTypes_Click(index);
    });
    connect(m_controls.cboCtTaskMode, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_editor->SetTaskMode(index); });
    // What the clerk types into the start-from box and the date and time boxes
    // is the editor's from then on, so that showing the editor again keeps it.
    connect(m_controls.txtCtStartFrom, &QLineEdit::textEdited, this,
            [this](const QString &pin) { m_editor->SetStartFrom(pin); });
    if (m_controls.txtCtDate) {
        connect(m_controls.txtCtDate, &TypedDateEdit::dateChanged, this, [this] { takeTypedDateTime(); });
        connect(m_controls.txtCtDate, &TypedDateEdit::Refused, this, [this](const QString &refusal) {
            modMessaging::ShowWarning(m_state, refusal, "Invalid Value");
        });
    }
    if (m_controls.txtCtTime)
        connect(m_controls.txtCtTime, &QDateTimeEdit::dateTimeChanged, this, [this] { takeTypedDateTime(); });
    // The header reports pixels while the editor counts in twips, so the width is converted.
    // Resizing done by showColumns() can arrive here as well as the clerk's dragging.
    connect(m_controls.grdCtParcels->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                m_editor->grdCTParcels_ColResize(column, qRound(Twips::FromPixelsX(width)));
            });
}

void TaskEditorPage::takeTypedDateTime()
{
    // show() sets the date box before the time box. Say the editor holds day 2, 14:00 and the
    // boxes day 1, 09:00: without this check setting the date would store day 2, 09:00 in the
    // editor, and the 14:00 would be lost before the time box was set.
    if (m_showing || !m_controls.txtCtDate || !m_controls.txtCtTime)
        return;
    m_editor->SetTaskDateTime(QDateTime(m_controls.txtCtDate->date(), m_controls.txtCtTime->time()));
}

void TaskEditorPage::BuildCreateTaskGrid(const FieldDefinitions *fields)
{
    // The grid saves its layout back to its layout file when the window closes.
    if (m_state.localFiles)
        GridLayout::SetLayoutFileName(m_controls.grdCtParcels, m_state.localFiles->TaskGridLayoutFile());
    m_editor->BuildCreateTaskGrid(fields);
    showColumns();
}

int TaskEditorPage::SelectCondoCommonParcel(QWidget *owner, const ParcelRows &rows, long &parentId,
                                            QString &parentPin)
{
    return frmCondo::SelectCondoCommonParcel(m_state, owner, rows, parentId, parentPin);
}

// Returns false with the task untouched when the held stored task may not be written; the caller
// must then not commit. Otherwise it fills the task from the page and returns true, without
// judging whether the data is valid.
bool TaskEditorPage::ComposeTaskForCommit(ComposedTask &task)
{
    // A stored task another command wrote since the page read it is not
    // written back over what that command wrote.
    if (!m_actions->HeldTaskMayBeWritten())
        return false;
    // This is the address of the editor's own rows, not a copy: the task must not outlive the
    // grid, and later changes to the rows show through it.
    task.rows = &m_editor->Grid().Rows();
    task.columns.clear();
    for (const CtGridColumn &column : m_editor->Grid().Columns())
        task.columns.append({column.dataField, column.field, column.visible});
    task.taskTypes = m_editor->Types().Items();
    // The id is reset first because the lookup below hands it back through a reference parameter.
    task.taskTypeId = -1;
    task.taskType = m_editor->GetSelectedTaskTypeObject(task.taskTypeId);
    // The list on the page decides the mode; the editor's own value stands in only where the page
    // has no such list.
    task.taskMode =
        m_controls.cboCtTaskMode ? m_controls.cboCtTaskMode->currentIndex() : m_editor->TaskMode();
    composeStoredTask(task);
    QDateTime when = m_editor->TaskDateTime();
    if (m_controls.txtCtDate && m_controls.txtCtTime) {
        // A date typed and not yet left is read (or refused) first.
        m_controls.txtCtDate->Commit();
        when = QDateTime(m_controls.txtCtDate->date(), m_controls.txtCtTime->time());
    }
    task.taskDateTime = when;
    task.attachments.clear();
    for (const CtAttachmentList::Row &row : m_actions->Attachments().Rows())
        task.attachments.append({row.name, CtAttachmentList::DateAttached(row.date), row.typeId, row.path});
    task.attachmentsDirty = m_actions->Attachments().Dirty();
    task.attachmentTypes.clear();
    for (const TaskTypes::Entry &entry : m_editor->AttachmentTypes())
        task.attachmentTypes.append({entry.text, entry.itemData});
    // The check box is looked up by its object name in the whole window. If it is missing,
    // unticked, or ticked but disabled, no plan is made.
    auto *plan = m_controls.grdCtParcels->window()->findChild<QCheckBox *>("chkCreatePlan");
    task.createPlan = plan && plan->isEnabled() && plan->isChecked();
    return true;
}

// Adds what identifies the stored task and what it carries along. Id and status stay empty when no
// stored task is chosen in the list.
void TaskEditorPage::composeStoredTask(ComposedTask &task) const
{
    task.storedTaskId.clear();
    task.storedTaskStatus.clear();
    task.storedTaskTypeId = m_editor->StoredTaskTypeId();
    task.keptTransactions.clear();
    // The stored-task list's columns: Name, ID, TypeID, Status.
    QComboBox *stored = m_controls.cboCtSelectTask;
    const int row = stored ? stored->currentIndex() : -1;
    // Column 3, the status, is read below, so the model needs at least four columns. A list that
    // show() has not yet given its columns fails this test.
    if (row >= 0 && stored->model()->columnCount() > 3) {
        task.storedTaskId = stored->model()->index(row, 1).data().toString();
        task.storedTaskStatus = stored->model()->index(row, 3).data().toString();
    }
    for (const CtStoredTask::Carried &c : m_actions->CarriedTransactions())
        task.keptTransactions.append({c.transId, c.parcelId, c.typeId});
    // Save Edits writes the date and time only when the clerk changed them.
    const CtHeldTask &held = m_actions->HeldTask();
    task.taskDateChanged = !held.IsHeld() || m_editor->TaskDateTime() != held.ReadTimeOpen();
    task.storedTaskAsRead = held.AsRead();
}

void TaskEditorPage::ForgetAttachments()
{
    m_actions->ForgetAttachments();
}

bool TaskEditorPage::ReadSelectedParcelsAgain(const QSet<long> &parcelIds)
{
    // Edit Task and Delete Task keep only a stored task they hold; without
    // one the mode starts again from the selection.
    const int mode = m_editor->TaskMode();
    // In the other modes the editor alone decides. False tells the caller that the page was not
    // brought up to date and has to be built.
    if ((mode == TaskMode::Edit || mode == TaskMode::Delete) && !m_actions->HeldTask().IsHeld())
        return false;
    return m_editor->ReadSelectedParcelsAgain(parcelIds);
}

bool TaskEditorPage::HoldsStoredTaskOfSelection()
{
    return m_actions->HoldsStoredTaskOfSelection();
}

bool TaskEditorPage::HoldsComposedTaskOfSelection()
{
    return m_actions->HoldsComposedTaskOfSelection();
}

void TaskEditorPage::ReleaseStoredTask()
{
    m_actions->ReleaseStoredTask();
}

void TaskEditorPage::ReadStoredTaskAgain()
{
    m_actions->ReadHeldTaskAgain();
}

bool TaskEditorPage::ValidRoleCount(const clsTaskType &taskType, long role, long count)
{
    return modUtilities::ValidRoleCount(m_state, taskType, role, count);
}

// The plan is overwritten whatever way the dialog was closed, so the caller must look at the
// returned result before using it.
int TaskEditorPage::ShowCreatePlan(CreatePlanInfo &plan)
{
    frmCreatePlan dialog(m_state, m_controls.grdCtParcels ? m_controls.grdCtParcels->window() : nullptr);
    const int result = dialog.ShowModal();
    plan = dialog.Plan();
    return result;
}

void TaskEditorPage::SetCommitInProgress(bool busy)
{
    // Disabling the grid's parent disables the controls beside the grid too, so nothing in that
    // widget can be edited while a commit is writing.
    if (QWidget *page = m_controls.grdCtParcels ? m_controls.grdCtParcels->parentWidget() : nullptr)
        page->setEnabled(!busy);
}

// Unlike the reBind hook, this leaves the laying out of the rows to the view.
void TaskEditorPage::ReBindTaskGrid()
{
    if (m_model)
        m_model->ReBind();
}

void TaskEditorPage::DisableTaskEditorControls()
{
    m_actions->DisableTaskEditorControls();
}

// The pointers are borrowed from the editor's type list, which keeps ownership, so they must not
// be kept once that list is loaded again.
QList<const clsTaskType *> TaskEditorPage::EnabledTaskTypes()
{
    QList<const clsTaskType *> types;
    for (const auto &type : m_editor->Types().Items())
        types << type.get();
    return types;
}

// Starts the page on a single task type with the first task mode and the current time. The order
// matters: the type list is narrowed and shown before its entry 0 is chosen, and the mode is set
// before the controls take their state from it.
void TaskEditorPage::StartToDoTask(const clsTaskType &taskType)
{
    m_editor->ShowOnlyTaskType(taskType);
    show();
    // Choosing the entries runs their handlers, as the user's choice would.
    m_editor->cboCtTaskTypes_Click(0);
    if (QComboBox *modes = m_controls.cboCtTaskMode) {
        // A combo box signals only a real change of index. Going through -1 makes the mode
        // handlers run even when mode 0 was already chosen.
        modes->setCurrentIndex(-1);
        modes->setCurrentIndex(0);
    }
    m_editor->SetTaskDateTime(QDateTime::currentDateTime());
    m_actions->SetCtControlsByTaskMode();
    GridArray &rows = m_editor->Grid().Rows();
    rows.ReDim(rows.ColumnCount());
}

void TaskEditorPage::CheckToDoTaskParents(const ParcelRows &parents)
{
    m_editor->Grid().CheckToDoTaskParents(parents);
}

void TaskEditorPage::AddToDoTaskParents(const clsTaskType &taskType, const ParcelRows &parents)
{
    m_editor->Grid().AddToDoTaskParents(taskType, parents);
    // The first parent's folder is open now: the controls take their state
    // from it, since the page's later showings keep the opened task as it is.
    m_actions->SetCtControlsByTaskMode();
    m_actions->HoldToDoParents();
}

void TaskEditorPage::UpdateCtGridByTaskType(const clsTaskType &taskType)
{
    m_editor->Grid().UpdateCtGridByTaskType(&taskType);
}

// Applies the editor's columns to the header: hidden or shown, width, then order. Only columns
// known to both the editor and the model are touched.
void TaskEditorPage::showColumns()
{
    QHeaderView *header = m_controls.grdCtParcels->horizontalHeader();
    const CtGridColumns &columns = m_editor->Grid().Columns();
    QList<int> order;
    for (int c = 0; c < columns.size() && c < m_model->columnCount(); ++c) {
        header->setSectionHidden(c, !columns[c].visible);
        header->resizeSection(c, Twips::ToPixelsX(columns[c].width));
        order << c;
    }
    // Placed columns first by their place, the others after them in index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // A negative position means unplaced and sorts last. Positions 2, -1, 0, -1 give the order
        // 2, 0, 1, 3; the stable sort keeps columns 1 and 3 in index order.
        const int pa = columns[a].position < 0 ? INT_MAX : columns[a].position;
        const int pb = columns[b].position < 0 ? INT_MAX : columns[b].position;
        return pa < pb;
    });
    // Places are filled from the left, so a column once placed is not shifted by later moves. The
    // current visual index is asked for anew on each pass because earlier moves change it.
    for (int visual = 0; visual < order.size(); ++visual)
        header->moveSection(header->visualIndex(order[visual]), visual);
}

// Refills the list only when a text or its data differs, but sets the selection either way.
// Signals are blocked, so no handler takes this for a choice by the clerk.
void TaskEditorPage::showList(QComboBox *combo, const QList<TaskTypes::Entry> &entries, int selected)
{
    const QSignalBlocker quiet(combo);
    bool same = combo->count() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same =
            combo->itemText(i) == entries[i].text && combo->itemData(i).toLongLong() == entries[i].itemData;
    if (!same) {
        combo->clear();
        for (const TaskTypes::Entry &e : entries)
            combo->addItem(e.text, qlonglong(e.itemData));
    }
    combo->setCurrentIndex(selected);
}

void TaskEditorPage::show()
{
    m_showing = true;
    const TaskEditor &e = *m_editor;
    showList(m_controls.cboCtTaskTypes, e.Types().Entries(), e.Types().SelectedIndex());
    // The current index is read before the list can be cleared, so the clerk's attachment type is
    // kept by its position.
    showList(m_controls.cboAttachmentTypes, e.AttachmentTypes(),
             m_controls.cboAttachmentTypes->currentIndex());

    QComboBox *modes = m_controls.cboCtTaskMode;
    // Filling only when the count differs keeps the chosen mode through later showings. Adding
    // entries to an empty combo box selects the first one, so the index is put back to -1; with
    // signals blocked the editor hears of neither.
    if (modes->count() != e.TaskModes().size()) {
        const QSignalBlocker quiet(modes);
        modes->clear();
        modes->addItems(e.TaskModes());
        modes->setCurrentIndex(-1);
    }

    QComboBox *stored = m_controls.cboCtSelectTask;
    if (stored) {
        auto *model = qobject_cast<QStandardItemModel *>(stored->model());
        // The list gets a model with the editor's columns, and no rows, when its present one has
        // another column count. A model that already fits is left alone together with its rows and
        // selection.
        if (!model || model->columnCount() != e.SelectTaskColumns().size()) {
            model = new QStandardItemModel(0, static_cast<int>(e.SelectTaskColumns().size()), stored);
            for (int c = 0; c < e.SelectTaskColumns().size(); ++c)
                model->setHorizontalHeaderItem(c, new QStandardItem(e.SelectTaskColumns()[c].key));
            stored->setModel(model);
            stored->setModelColumn(0);
        }
    }

    showAddNewMenu();

    // Setting the text moves the cursor to the end of the box. Comparing first leaves the cursor
    // in place when the editor already holds what the clerk is typing.
    if (m_controls.txtCtStartFrom->text() != e.StartFrom())
        m_controls.txtCtStartFrom->setText(e.StartFrom());

    // Without a valid date in the editor the boxes keep what they show.
    if (e.TaskDateTime().isValid()) {
        if (m_controls.txtCtDate)
            m_controls.txtCtDate->setDate(e.TaskDateTime().date());
        if (m_controls.txtCtTime)
            m_controls.txtCtTime->setTime(e.TaskDateTime().time());
    }
    m_showing = false;
}

// Rebuilds the button's menu only when its entries changed since the last showing. Each entry
// becomes one string for the comparison, and any style other than 3 counts as an empty list, so a
// switch back to a plain button removes the menu.
void TaskEditorPage::showAddNewMenu()
{
    const TaskEditor &e = *m_editor;
    QStringList shown;
    for (const TaskEditor::AddNewEntry &entry : e.AddNewMenu())
        shown << entry.name + '|' + entry.description + '|' + entry.key;
    if (e.AddNewStyle() != 3)
        shown.clear();
    if (shown == m_addNewShown)
        return;
    m_addNewShown = shown;
    QPushButton *addNew = m_controls.cmdCtAddNewChild;
    if (QMenu *old = addNew->menu()) {
        addNew->setMenu(nullptr);
        // The deletion waits for the event loop, because a command chosen from this very menu can
        // lead back here while the menu is still handling its signal.
        old->deleteLater();
    }
    if (e.AddNewStyle() == 3) {
        auto *menu = new QMenu(addNew);
        menu->setObjectName("mnuCtAddNewChild");
        for (const TaskEditor::AddNewEntry &entry : e.AddNewMenu()) {
            QAction *action = menu->addAction(entry.name);
            action->setToolTip(entry.description);
            action->setStatusTip(entry.description);
            action->setData(entry.key);
        }
        addNew->setMenu(menu);
        // Which entries are enabled depends on the grid and the selected task type, so it is
        // worked out each time the menu opens. Fields, flags and actions are matched by index and
        // must keep the same order.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            QList<int> fields;
            for (QAction *entry : menu->actions())
                fields << entry->data().toInt();
            long id = -1;
            const QList<bool> enabled = CtNewChildren::EnabledEntries(
                m_state, m_editor->Grid(), fields, m_editor->GetSelectedTaskTypeObject(id));
            for (int i = 0; i < fields.size(); ++i)
                menu->actions().at(i)->setEnabled(enabled.at(i));
        });
        connect(menu, &QMenu::triggered, this, [this](QAction *entry) {
            // A segment chosen without a task type adds nothing.
            long id = -1;
            if (m_editor->GetSelectedTaskTypeObject(id))
                m_actions->cmdCtAddNewChild(entry->data().toInt());
        });
    }
}

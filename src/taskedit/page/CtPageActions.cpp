/*
 * Runs the create-task page: it connects the page's buttons, lists and grid to handlers that find
 * controls by object name, pass the work to the task editor, the cell rules and the peer services,
 * and report errors. The mode list drives the rest: a mode change drops what was held, sets the
 * controls and, for Edit and Delete, lists the stored tasks of the current parcel, whose choice
 * loads one into the grid. A loaded task is held against the register, so that a later write there
 * leads to a fresh read or a refused save. Typing, mouse clicks and cursor moves all ask the same
 * cell rules.
 */
#include "taskedit/page/CtPageActions.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/MapLinkMessage.h"
#include "base/state/ProgramState.h"
#include "base/model/clsTaskType.h"
#include "base/errors/modMessaging.h"
#include "base/services/MapLinkServices.h"
#include "base/services/ParcelServices.h"
#include "base/services/TaskCommitServices.h"
#include "base/services/ToDoTaskServices.h"
#include "base/text/TaskVocabulary.h"
#include "maintenance/frmFieldSelector.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "platform/grid/GridStyles.h"
#include "platform/linking/LinkingModel.h"
#include "platform/ui/NumberCaption.h"
#include "taskedit/page/CtActionDropDown.h"
#include "taskedit/parcels/CtExistingParcels.h"
#include "taskedit/grid/CtCellDelegate.h"
#include "taskedit/grid/CtGridClicks.h"
#include "taskedit/grid/CtGridModel.h"
#include "taskedit/page/CtHeldTask.h"
#include "base/state/RegisterCopy.h"
#include "base/state/RegisterWrite.h"
#include "taskedit/page/CtModeControls.h"
#include "taskedit/parcels/CtNewChildren.h"
#include "taskedit/page/TaskEditor.h"
#include "taskedit/dialogs/frmEditAttachment.h"

#include <QAction>
#include <exception>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The colours of a row's record style, as made for the grid at the start;
// the header row reads as a heading.
QPair<QColor, QColor> coloursOf(QTableView &grid, const QString &style)
{
    // An empty style name needs no lookup and gives dark text on light grey.
    if (style.isEmpty())
        return {QColor(0xE0, 0xE0, 0xE0), QColor(0x40, 0x40, 0x40)};
    if (const auto found = GridStyles::Of(grid).Find(style))
        return {found->backColor, found->foreColor};
    // A style the grid does not know gives two default-made colours, which Qt treats as invalid
    // rather than as black.
    return {};
}

} // namespace

// The object is a child of the grid and goes with it. The page is the grid's window at this
// moment, so the grid must already sit in its page: control() searches that window and does not
// follow a later move.
CtPageActions::CtPageActions(ProgramState &state, TaskEditor &editor, CtGridModel &model, QTableView *grid,
                             const void *owner)
    : QObject(grid), m_state(state), m_editor(editor), m_model(model), m_grid(grid), m_page(grid->window()),
      m_rules(state, editor.Grid(), [this](const QString &pin) { return m_editor.ParcelExists(pin); }),
      m_held(new CtHeldTask(state.registerWrites.get(), owner, this))
{
    connect(m_held, &CtHeldTask::Touched, this, &CtPageActions::heldTaskTouched);
    // Without register writes there is no copy of the to-do parents, so m_toDoParents stays null
    // and the methods that use it test it first.
    if (state.registerWrites) {
        m_toDoParents = new RegisterCopy(*state.registerWrites, owner, this);
        connect(m_toDoParents, &RegisterCopy::Touched, this, &CtPageActions::toDoParentsTouched);
    }
    CtGridModel::Editing editing;
    editing.takesInput = [this](int row, int column) {
        // The answer starts as false and is set only when the rules return, so an error while
        // asking keeps the cell closed to typing.
        bool takes = false;
        trap("frmStart.grdCTParcels_BeforeColEdit",
             [&] { takes = taskEditorInFront() && m_rules.TakesInput(row, column, selectedType()); });
        return takes;
    };
    editing.commit = [this](int row, int column, const QString &text) {
        // The transaction cell is written by its drop-down as it closes. An
        // error refuses the value.
        const bool transaction = column == m_state.ctGridCols.Transaction;
        bool taken = false;
        trap(transaction ? "frmStart.ddnCtAction_DropDownClose" : "frmStart.grdCtParcels_BeforeColUpdate",
             [&] {
                 if (!m_rules.Commit(row, column, text, selectedType()))
                     return;
                 // Set before the parents are settled: when that later step throws, the error is
                 // reported, but the value the rules have already accepted still counts as taken.
                 taken = true;
                 // A chosen transaction settles which parents survive.
                 if (const clsTaskType *type = selectedType(); transaction && type) {
                     m_editor.Grid().ctUpdateSurvivingParent(*type, m_editor.Grid().Rows());
                     m_editor.Grid().ReBind();
                 }
             });
        return taken;
    };
    editing.colours = [this](int row) {
        // When the rules throw, the row gets this invalid pair.
        QPair<QColor, QColor> colours;
        trap(
            "frmStart.grdCTParcels_FetchRowStyle",
            [&] { colours = coloursOf(*m_grid, m_rules.RowStyle(row)); }, false);
        return colours;
    };
    m_model.SetEditing(editing);
    // The mouse goes only where the cursor may, so the marked row and the
    // cursor stay together.
    CtGridClicks::Install(grid, [this](int row, int column) {
        // As with typing, an error while asking counts as a refusal.
        bool enterable = false;
        trap("frmStart.grdCtParcels_BeforeRowColChange",
             [&] { enterable = m_rules.Enter(row, column) != CtCellRules::Entry::Refused; });
        return enterable;
    });
    wire();
}

// The search goes through the whole page by object name and type. It gives null without a page,
// for an unknown name or for a control of another type, so callers test the result, and a page may
// lack some of the controls.
template <typename T> T *CtPageActions::control(const char *name) const
{
    return m_page ? m_page->findChild<T *>(name) : nullptr;
}

void CtPageActions::wire()
{
    // A name with no push button on the page is passed over without a message, so a renamed
    // control loses its handler silently.
    auto click = [this](const char *name, void (CtPageActions::*handler)()) {
        if (auto *button = control<QPushButton>(name))
            connect(button, &QPushButton::clicked, this, handler);
    };
    // The filter sees the box's key presses before the box does; eventFilter decides which ones to
    // swallow.
    if (auto *count = control<QSpinBox>("txtCtAddChildren"))
        count->installEventFilter(this);
    click("cmdCtCancel", &CtPageActions::cmdCtCancel_Click);
    click("cmdCtAddParents", &CtPageActions::cmdCtAddParents_Click);
    click("cmdCtAddExistingChild", &CtPageActions::cmdCtAddExistingChild_Click);
    click("cmdCtRemoveParcel", &CtPageActions::cmdCtRemoveParcel_Click);
    click("cmdCtApplyValue", &CtPageActions::cmdCtApplyValue_Click);
    click("cmdCtAttachments", &CtPageActions::cmdCtAttachments_Click);
    // The commit service is looked up at each click and not kept, so a peer that is set after the
    // wiring is still found. Without one the click does nothing.
    if (auto *create = control<QPushButton>("cmdCtCreateTask"))
        connect(create, &QPushButton::clicked, this, [this] {
            if (m_editor.Peers().taskCommit)
                m_editor.Peers().taskCommit->CommitTask();
        });
    if (auto *addNew = control<QPushButton>("cmdCtAddNewChild")) {
        connect(addNew, &QPushButton::clicked, this, [this, addNew] {
            // With a menu the face does nothing.
            if (!addNew->menu())
                cmdCtAddNewChild(0);
        });
    }
    if (auto *modes = control<QComboBox>("cboCtTaskMode"))
        connect(modes, &QComboBox::currentIndexChanged, this, &CtPageActions::cboCtTaskMode_Click);
    if (auto *stored = control<QComboBox>("cboCtSelectTask"))
        connect(stored, &QComboBox::currentIndexChanged, this, &CtPageActions::cboCtSelectTask_ItemChange);
    if (auto *types = control<QComboBox>("cboCtTaskTypes"))
        connect(types, &QComboBox::currentIndexChanged, this, &CtPageActions::taskTypeChosen);
    // A right click in the column headings opens the column chooser.
    QHeaderView *headings = m_grid->horizontalHeader();
    headings->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the headings' own coordinates and is mapped to the screen before the
    // offset is added. At 96 dots per inch, with 1440 twips to the inch, 450 twips make 30 pixels
    // to the left.
    connect(headings, &QWidget::customContextMenuRequested, this, [this, headings](const QPoint &pos) {
        try {
            QList<FieldDefinitionPtr> fields;
            for (const CtGridColumn &column : m_editor.Grid().Columns())
                fields << column.field;
            // Near the pointer: a little to its left and below it.
            const QPoint at =
                headings->mapToGlobal(pos) + QPoint(-Twips::ToPixelsX(450), Twips::ToPixelsY(400));
            frmFieldSelector::ShowDialog(m_state, headings->window(), *headings, fields, false, at);
        } catch (const std::exception &e) {
            ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.grdCTParcels_MouseUp");
        }
    });
    // The drop-down is handed the delegate the grid has now, so the grid's own cell delegate must
    // be set before this object is made.
    auto *dropDown = new CtActionDropDown(
        [this](int row) { return CtActionDropDown::TypesFor(m_state, m_editor.Grid(), row, selectedType()); },
        [this] { return m_editor.DropDownWidth(); }, m_grid->itemDelegate(), this);
    // The transaction column's number comes from the state and may be negative while there is no
    // such column, so the delegate is placed on each model reset and not once here. The comparison
    // avoids setting it again when it is already in place.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this, dropDown] {
        const long transaction = m_state.ctGridCols.Transaction;
        if (transaction >= 0 && m_grid->itemDelegateForColumn(int(transaction)) != dropDown)
            m_grid->setItemDelegateForColumn(int(transaction), dropDown);
        // Resets recur, and a plain connect would add one more connection each time, so that a
        // single cursor move ran cursorMoved several times. The unique connection works because
        // the slot is a member function and not a lambda.
        if (m_grid->selectionModel())
            connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    &CtPageActions::cursorMoved, Qt::UniqueConnection);
        // A reset drops the current cell without a currentChanged signal, so the buttons have to
        // be brought up to date by hand.
        followCurrentCell();
    });
}

// Returning true swallows the key. A parcel type whose data is 3 or less blocks typing, and so
// does a list with no current entry, whose missing data reads as 0. With another state code, or no
// parcel-type list, the keys go through.
bool CtPageActions::eventFilter(QObject *watched, QEvent *event)
{
    // In the state's workflow the count is typed only for the "Multi" parcel type.
    if (event->type() == QEvent::KeyPress && m_state.stateCode == "NM") {
        auto *type = control<QComboBox>("cboCtParcelType");
        if (type && type->currentData().toInt() <= 3)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CtPageActions::taskEditorInFront() const
{
    // A page made without the right-hand tabs is always in front.
    auto *tabs = control<TabControl>("tabPlugIns");
    return !tabs || tabs->TabKey(tabs->CurrTab()) == "TaskEditorTab";
}

// Runs the work and tells whether it ended without an exception. Exceptions stop here, so callers
// hand results out through captured variables: these keep whatever was set before the throw, and
// their starting value must therefore be the answer wanted on failure. A failure while another
// message is up goes unreported but still returns false.
bool CtPageActions::trap(const char *procedure, const std::function<void()> &work, bool flag,
                         const QString &notShown)
{
    try {
        work();
        return true;
    } catch (...) {
        // The grid may ask again while the message is up; one message is enough.
        if (!m_reporting) {
            // The rollback clears the mark again even when the reporting itself throws; otherwise
            // later errors would stay silent.
            const QScopedValueRollback<bool> reporting(m_reporting, true);
            ErrorBoundary::ReportCurrent(m_state, procedure, {.flag = flag, .notShown = notShown});
        }
    }
    return false;
}

// Only the object is wanted here, so the id goes unused. The result may be null, and callers that
// read its members test it first.
const clsTaskType *CtPageActions::selectedType() const
{
    long id = -1;
    return m_editor.GetSelectedTaskTypeObject(id);
}

// A changed index runs cboCtTaskMode_Click before this returns. Setting the index the list already
// has signals nothing, so a restart of the same mode goes through setMode(-1) first.
void CtPageActions::setMode(int mode)
{
    if (auto *modes = control<QComboBox>("cboCtTaskMode"))
        modes->setCurrentIndex(mode);
}

// ---- modes and controls

void CtPageActions::applyStates(const QHash<QString, CtModeControls::State> &states)
{
    // Names without a control on the page are skipped. Visibility is written only for the controls
    // the mode shows or hides, so the visible flag of the others has no effect.
    for (auto it = states.begin(); it != states.end(); ++it)
        if (auto *w = control<QWidget>(it.key().toUtf8().constData())) {
            w->setEnabled(it->enabled);
            if (CtModeControls::ShownByMode(it.key()))
                w->setVisible(it->visible);
        }
}

void CtPageActions::DisableTaskEditorControls()
{
    applyStates(CtModeControls::Disabled());
}

// When no states can be worked out, the controls and the caption stay as they are; unlike the mode
// handler, this does not disable anything first.
void CtPageActions::SetCtControlsByTaskMode()
{
    if (const std::optional<CtModeControls::States> states = statesByTaskMode()) {
        applyStates(*states);
        showCreateCaption();
    }
}

// Gives no value unless the parcels service answers with a row set that has the parcel-number
// field and the selected tree folder is of the deepest level. Callers must keep "no value" apart
// from "all disabled": one leaves the page alone, the other disables it.
std::optional<CtModeControls::States> CtPageActions::statesByTaskMode() const
{
    const ServicePeer<ParcelServices> &parcels = m_editor.Peers().parcels;
    // The grid's fields alone: no row is copied.
    const bool gridOpen = parcels && parcels->RowsOfParcels({}).HasField(m_state.colPin);
    const QString key = parcels ? parcels->SelectedFolderKey() : QString();
    if (!gridOpen || !CtModeControls::IsDeepestFolder(m_state, key))
        return std::nullopt;
    // The fabric bit has the value 4: a model of 5 (binary 101) has it, a model of 3 (binary 011)
    // does not. No linking model counts as no fabric.
    const bool fabric = m_state.linkingModel && (m_state.linkingModel->Model() & 4);
    return CtModeControls::ForMode(m_editor.TaskMode(), m_state.stateCode == "NM", fabric);
}

void CtPageActions::showCreateCaption()
{
    if (auto *create = control<QPushButton>("cmdCtCreateTask")) {
        create->setText(CtModeControls::CreateCaption(m_editor.TaskMode()));
        create->setToolTip(CtModeControls::CreateCaption(m_editor.TaskMode()));
    }
}

// Starts the chosen mode from scratch. It can call itself through setMode when the mode cannot be
// kept; the inner call then does the whole work for the new mode, and the outer one must return at
// once.
void CtPageActions::cboCtTaskMode_Click(int mode)
{
    // Index -1 is the step between two starts of the same mode. Cancel in mode 3, for instance,
    // sets -1, which ends here without touching anything, and then 3, which is now a change and
    // runs the handler in full.
    if (mode < 0)
        return;
    const ServicePeer<ParcelServices> &parcels = m_editor.Peers().parcels;
    try {
        // Every mode starts a task of its own: a new one, or a stored one
        // with the attachments it has.
        ForgetAttachments();
        m_held->Release();
        // Zero means that no parcel's tasks are listed, and HoldsStoredTaskOfSelection then
        // answers false.
        m_listedParcel = 0;
        if (m_toDoParents)
            m_toDoParents->Release();
        const int selected = parcels ? static_cast<int>(parcels->SelectedParcelIds().size()) : 0;
        // The controls go to the mode's states at once: one the mode leaves
        // as it was is neither disabled nor painted again meanwhile.
        CtModeControls::States states = CtModeControls::Disabled();
        const std::optional<CtModeControls::States> byMode = statesByTaskMode();
        // The mode's states replace the disabled ones of the same name, and a name the mode leaves
        // out stays disabled. Without states for the mode, the whole page ends up disabled.
        if (byMode)
            states.insert(*byMode);
        applyStates(states);
        if (byMode)
            showCreateCaption();
        // Editing and deleting need exactly one selected parcel. With none or with two, the page
        // falls back to Add New Task, and the nested call has already set that up when this
        // returns.
        if ((mode == TaskMode::Edit || mode == TaskMode::Delete) && selected != 1) {
            setMode(Index(TaskMode::AddNew));
            return;
        }
        if (mode == TaskMode::AddNew || mode == TaskMode::AddExisting) {
            // An id of -1 replaces the type id that a stored task may have left in the editor.
            m_editor.SetStoredTaskTypeId(-1);
            m_editor.BindTaskEditorGrid();
            m_editor.SetInitialTaskType();
            return;
        }
        // From here on only Edit and Delete remain. The list must be backed by a standard item
        // model, because its rows carry more than the name shown.
        auto *stored = control<QComboBox>("cboCtSelectTask");
        auto *list = stored ? qobject_cast<QStandardItemModel *>(stored->model()) : nullptr;
        if (!list)
            return;
        {
            // Removing rows moves the list's current index; with its signals on, each such move
            // would run cboCtSelectTask_ItemChange against a half-emptied list.
            const QSignalBlocker quiet(stored);
            list->removeRows(0, list->rowCount());
        }
        const ServicePeer<ParcelServices> &parcels = m_editor.Peers().parcels;
        const long parcelId = parcels ? parcels->CurrentParcelId() : 0;
        m_listedParcel = parcelId;
        CtStoredTask tasks(m_state);
        // A parcel without genealogy sends the page back to mode 0, and the nested call also
        // resets the listed parcel.
        if (!tasks.ParcelHasGenealogy(parcelId)) {
            setMode(0);
            return;
        }
        {
            // A combo box may select its first entry by itself when it is filled. The blocker
            // keeps that from loading a task before the list is complete.
            const QSignalBlocker quiet(stored);
            for (const CtStoredTask::Entry &e : tasks.TasksOf(parcelId))
                list->appendRow({new QStandardItem(e.name), new QStandardItem(QString::number(e.id)),
                                 new QStandardItem(QString::number(e.typeId)), new QStandardItem(e.status)});
            // The index is put back to none while signals are still blocked, so that setting 0
            // afterwards is a real change.
            stored->setCurrentIndex(-1);
        }
        // This loads the first task through the list's own signal. With an empty list the index
        // stays at -1 and nothing is loaded.
        stored->setCurrentIndex(0);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.cboCTTaskMode_Click"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the stored tasks")});
    }
}

// Loads the chosen stored task into the grid. It serves both the list's signal and direct calls
// that want the same task read again; the list's columns are name, task id, task type id and
// status, in that order.
void CtPageActions::cboCtSelectTask_ItemChange()
{
    auto *stored = control<QComboBox>("cboCtSelectTask");
    auto *list = stored ? qobject_cast<QStandardItemModel *>(stored->model()) : nullptr;
    if (!list || stored->currentIndex() < 0)
        return;
    const int row = stored->currentIndex();
    const long taskId = list->item(row, 1)->text().toLong();
    m_editor.SetStoredTaskTypeId(list->item(row, 2)->text().toLong());
    const WaitCursor busy;
    // Whatever was pending belonged to another task, also when the stored
    // task's attachments cannot be read.
    ForgetAttachments();
    // Stays invalid unless the load sets it; the editor then keeps its own date, and
    // holdLoadedTask falls back to that one.
    QDateTime open;
    CtStoredTask(m_state).Load(taskId, m_editor.Grid(), m_attachments, open, m_carried);
    // Set as soon as the task is read, even when a later step of the load fails.
    if (open.isValid())
        m_editor.SetTaskDateTime(open);
    showAttachmentCount();
    holdLoadedTask(taskId, open);
    // The clerk's choice of a task of the selected parcel.
    m_editor.MarkInStep();
}

// Collects the parcels whose register changes concern the loaded task and hands them to the holder
// together with the grid as loaded, which later serves to tell whether the clerk has edited
// anything.
void CtPageActions::holdLoadedTask(long taskId, const QDateTime &open)
{
    QSet<long> parcels;
    const long parcelId = m_state.ctGridCols.ParcelID;
    const GridArray &rows = m_editor.Grid().Rows();
    // A negative column number means there is no parcel-id column, and the loop does not run.
    // Empty or non-numeric ids convert to 0 and are left out, and the set takes care of parcels
    // that appear in several rows.
    for (int r = 0; parcelId >= 0 && r < rows.Count(); ++r)
        if (const long id = rows.Value(r, int(parcelId)).toString().toLong(); id > 0)
            parcels.insert(id);
    // The parcels that the load returned apart from the grid are watched as well.
    for (const CtStoredTask::Carried &c : m_carried)
        parcels.insert(c.parcelId);
    // The register rows as read, for Delete Task; a register that refused
    // the load has been reported already, and the rows are then not kept.
    TaskAsRead asRead;
    try {
        asRead = TaskAsRead::Of(m_state, taskId);
    } catch (const std::exception &) {
    }
    m_held->Hold(taskId, parcels, rows, open.isValid() ? open : m_editor.TaskDateTime(), asRead);
}

// Answers a register write that touches the held task. The task is read again only when rows,
// attachments and date are all as they were loaded.
void CtPageActions::heldTaskTouched()
{
    const int mode = m_editor.TaskMode();
    if (!m_held->IsHeld() || (mode != TaskMode::Edit && mode != TaskMode::Delete))
        return;
    // What the clerk changed on the page stays; Save Edits then refuses.
    if (m_held->Unedited(m_editor.Grid().Rows(), m_attachments.Dirty(), m_editor.TaskDateTime()))
        trap(
            "frmStart.cboCtSelectTask_ItemChange", [this] { readHeldTaskAgain(); }, true,
            QStringLiteral("the stored task"));
}

// Unlike heldTaskTouched, this does not ask whether the page was edited, so edits on the page are
// replaced by the stored task.
void CtPageActions::ReadHeldTaskAgain()
{
    if (m_held->IsHeld())
        trap(
            "frmStart.cboCtSelectTask_ItemChange", [this] { readHeldTaskAgain(); }, true,
            QStringLiteral("the stored task"));
}

// Brings the list entry up to date and loads the task again. It may throw; its callers run it
// inside trap.
void CtPageActions::readHeldTaskAgain()
{
    auto *stored = control<QComboBox>("cboCtSelectTask");
    auto *list = stored ? qobject_cast<QStandardItemModel *>(stored->model()) : nullptr;
    const int row = stored ? stored->currentIndex() : -1;
    if (!list || row < 0)
        return;
    CtStoredTask::Entry entry;
    if (!CtStoredTask(m_state).EntryOf(m_held->TaskId(), entry)) {
        // The task is gone: the mode starts again from the current parcel.
        const int mode = m_editor.TaskMode();
        // Going through -1 makes the mode handler run although the mode is the same. It rebuilds
        // the list without the vanished task and may end in mode 0 when the parcel has no
        // genealogy left.
        setMode(-1);
        setMode(mode);
        return;
    }
    {
        // The new texts must not set off the list's signals while the row is only partly updated.
        // The task id in column 1 needs no change, since it is the same task.
        const QSignalBlocker quiet(stored);
        list->item(row, 0)->setText(entry.name);
        list->item(row, 2)->setText(QString::number(entry.typeId));
        list->item(row, 3)->setText(entry.status);
    }
    // Called directly, because the index has not changed and the list would signal nothing.
    cboCtSelectTask_ItemChange();
}

// Watches the parcels in the grid's parent, condo parent and surviving parent rows. The earlier
// set is released first, so parents no longer in the grid are not watched on.
void CtPageActions::HoldToDoParents()
{
    if (!m_toDoParents)
        return;
    QSet<long> parents;
    const CtGrid &grid = m_editor.Grid();
    const CtGridCols &cols = m_state.ctGridCols;
    for (int r = 0; r < grid.Rows().Count(); ++r)
        if (const QString role = grid.Text(r, cols.Role);
            role == CtRowRole::Parent || role == CtRowRole::CondoParent || role == CtRowRole::SurvivingParent)
            parents.insert(grid.Text(r, cols.ParcelID).toLong());
    m_toDoParents->Release();
    m_toDoParents->HoldParcels(parents);
}

void CtPageActions::toDoParentsTouched(const RegisterWrite &write)
{
    if (!m_editor.ToDoTaskIsOpen())
        return;
    // Only parents that were really written are read again. With 11, 12 and 13 held and a write of
    // 12 and 40, just 12 remains; a write marked as covering everything keeps all three.
    QSet<long> written = m_toDoParents->Parcels();
    if (!write.everything)
        written.intersect(write.parcels);
    trap("frmStart.ImportTask", [&] { m_editor.Grid().ReadParentsAgain(written); });
    m_toDoParents->Refreshed();
}

// To be asked before saving. It holds back only in Edit and Delete, when the held task has changed
// in the register: the clerk is told, the stored task replaces what is on the page, and false
// tells the caller not to write. Saving then takes a new request.
bool CtPageActions::HeldTaskMayBeWritten()
{
    const int mode = m_editor.TaskMode();
    if ((mode != TaskMode::Edit && mode != TaskMode::Delete) || !m_held->Changed())
        return true;
    modMessaging::ShowInfo(m_state, m_held->ChangedText());
    trap(
        "frmStart.cboCtSelectTask_ItemChange", [this] { readHeldTaskAgain(); }, true,
        QStringLiteral("the stored task"));
    return false;
}

// True only while the page still matches the tree: the single selected parcel and the current
// parcel must both be the one whose tasks were listed. With tasks listed for parcel 812, a
// selection of 812 and 813 already gives false.
bool CtPageActions::HoldsStoredTaskOfSelection() const
{
    const int mode = m_editor.TaskMode();
    const ServicePeer<ParcelServices> &parcels = m_editor.Peers().parcels;
    if (!m_held->IsHeld() || (mode != TaskMode::Edit && mode != TaskMode::Delete) || !parcels ||
        m_listedParcel <= 0)
        return false;
    const QList<SelectedParcel> selected = parcels->SelectedParcels();
    return selected.size() == 1 && selected.first().id.toLong() == m_listedParcel &&
           parcels->CurrentParcelId() == m_listedParcel;
}

// The counterpart for the two Add modes: there must be something to lose, either composed rows or
// changed attachments, and it must have been built from the present selection.
bool CtPageActions::HoldsComposedTaskOfSelection() const
{
    const int mode = m_editor.TaskMode();
    if (mode != TaskMode::AddNew && mode != TaskMode::AddExisting)
        return false;
    return (m_editor.ComposedSinceBuilt() || m_attachments.Dirty()) && m_editor.BuiltFromSelection();
}

void CtPageActions::ReleaseStoredTask()
{
    m_held->Release();
}

// Adjusts the page to the chosen type. Add Parents is switched off first, so it also stays off
// when there is no type, for the two condo types and in Delete mode.
void CtPageActions::taskTypeChosen()
{
    const clsTaskType *type = selectedType();
    auto *addParents = control<QPushButton>("cmdCtAddParents");
    if (addParents)
        addParents->setEnabled(false);
    if (!type)
        return;
    const bool condo = type->ID == m_state.addCondoUnitsTaskTypeID || type->ID == m_state.addCondoTaskTypeID;
    // Only outside the "NM" workflow do the frame title and the count's caption follow the type,
    // speaking of units for the condo types.
    if (m_state.stateCode != "NM") {
        if (auto *frame = control<QGroupBox>("fraCtSelectChildren"))
            frame->setTitle(condo ? "Add New Units:" : "Add Child Parcels:");
        if (auto *count = control<QSpinBox>("txtCtAddChildren"))
            SetNumberCaption(*count, condo ? "Num of Units" : "Num to Add");
    }
    if (addParents && !condo && m_editor.TaskMode() != TaskMode::Delete)
        addParents->setEnabled(true);
    // A new type starts the drawn parcels over as "Standard".
    const int mode = m_editor.TaskMode();
    if (m_state.stateCode == "NM" && (mode == TaskMode::AddNew || mode == TaskMode::AddExisting))
        if (auto *parcelType = control<QComboBox>("cboCtParcelType"); parcelType && parcelType->count() > 0)
            parcelType->setCurrentIndex(0);
}

// Without an open to-do task, cancel brings the page back to the start of its current mode, and
// how depends on mode and type. With one open, it asks first and then gives the task up.
void CtPageActions::cmdCtCancel_Click()
{
    try {
        const bool toDo = m_editor.ToDoTaskIsOpen();
        const int mode = m_editor.TaskMode();
        if (!toDo) {
            const clsTaskType *type = selectedType();
            if (!type)
                return;
            // In Edit the selected stored task is loaded again, which drops the unsaved changes
            // but keeps the choice in the list.
            if (mode == TaskMode::Edit) {
                cboCtSelectTask_ItemChange();
            } else if (type->ID == m_state.addTaskTypeID) {
                // For this type the grid is reset in place: the mode handler does not run, so the
                // mode and the chosen type are left alone.
                m_editor.Grid().Rows().ReDim(m_editor.Grid().Rows().ColumnCount());
                m_editor.Grid().ReBind();
                ForgetAttachments();
            } else {
                setMode(-1);
                setMode(mode);
            }
            return;
        }
        if (!modMessaging::AskYesNo(m_state, "Are you sure you want to abort the ToDo task?",
                                    "Confirm Abort"))
            return;
        if (m_editor.Peers().toDoTasks)
            m_editor.Peers().toDoTasks->ReleaseTask();
        // Asked again because the task may still be open after the request to release it. Only
        // when it is gone does the page restart in mode 0.
        if (!m_editor.ToDoTaskIsOpen()) {
            setMode(-1);
            setMode(0);
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.cmdCtCancel_Click"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the stored task")});
    }
}

// ---- the grid's current cell and its buttons

QModelIndex CtPageActions::enterableFrom(const QModelIndex &current, const QModelIndex &previous) const
{
    // A click on a refused cell leaves the cursor where it was.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || !previous.isValid())
        return previous;
    // Columns can be moved and hidden, so the search goes by their order on screen; a hidden
    // column is never a target.
    const QHeaderView *header = m_grid->horizontalHeader();
    QList<int> columns; // the shown columns in their order on screen
    for (int visual = 0; visual < header->count(); ++visual)
        if (const int c = header->logicalIndex(visual); !header->isSectionHidden(c))
            columns << c;
    const int rows = m_model.rowCount();
    auto enterable = [this](int row, int column) {
        return m_rules.Enter(row, column) != CtCellRules::Entry::Refused;
    };
    // Up or down a column: over the header row to the next row beyond it.
    if (current.column() == previous.column() && qAbs(current.row() - previous.row()) == 1) {
        // Moving from row 3 to a refused row 4 gives a step of 1 and tries 4, 5 and so on in the
        // same column. Moving up works likewise with -1. Without a match before the edge the
        // cursor returns to where it was.
        const int step = current.row() - previous.row();
        for (int r = current.row(); r >= 0 && r < rows; r += step)
            if (enterable(r, current.column()))
                return m_model.index(r, current.column());
        return previous;
    }
    // Along the rows as Tab goes: on to the next cell that may be entered.
    const int at = int(columns.indexOf(current.column())), from = int(columns.indexOf(previous.column()));
    // A column that is not shown has no place on screen, so no direction can be worked out.
    if (at < 0 || from < 0 || columns.isEmpty())
        return previous;
    // Cells are numbered along the rows, in 64 bits so that rows times columns cannot overflow.
    // With five shown columns, the last cell of row 2 is 14 and the first of row 3 is 15, so the
    // step is 1; if 15 is refused, 16 comes next, which is row 3, second column.
    const long long here = qlonglong(current.row()) * columns.size() + at;
    const int step = here > qlonglong(previous.row()) * columns.size() + from ? 1 : -1;
    for (long long i = here; i >= 0 && i < qlonglong(rows) * columns.size(); i += step) {
        const int r = int(i / columns.size()), c = columns.at(int(i % columns.size()));
        if (enterable(r, c))
            return m_model.index(r, c);
    }
    return previous;
}

// Sends the cursor on when it lands on a refused cell. Moving it runs this slot again for the new
// cell, and it is that second call that updates the buttons.
void CtPageActions::cursorMoved(const QModelIndex &current, const QModelIndex &previous)
{
    // The cursor never rests on the header row nor in the role, change-mark
    // and map-feature columns.
    bool refused = false;
    QModelIndex to;
    const bool checked = trap("frmStart.grdCtParcels_BeforeRowColChange", [&] {
        refused = current.isValid() &&
                  m_rules.Enter(current.row(), current.column()) == CtCellRules::Entry::Refused;
        // The cell found is checked once more because enterableFrom may return the previous cell,
        // which can be refused itself, as after the rules have changed. Without this check the
        // cursor could be sent back and forth between refused cells.
        if (refused)
            if (to = enterableFrom(current, previous);
                to.isValid() && m_rules.Enter(to.row(), to.column()) == CtCellRules::Entry::Refused)
                to = QModelIndex();
    });
    // When the rules could not be asked, the cursor and the buttons stay as they are.
    if (!checked)
        return;
    if (!refused) {
        followCurrentCell();
    } else if (to.isValid()) {
        m_grid->setCurrentIndex(to);
    } else {
        // No cell can take the cursor, so the grid is left without one. Clearing signals an
        // invalid current cell, which counts as not refused and so still updates the buttons.
        m_grid->selectionModel()->clear();
    }
}

// Sets Apply Value and Remove Parcel for the current cell and has the map flash the row's parcel
// when it has a positive feature id. Without a current cell both buttons take their default
// states.
void CtPageActions::followCurrentCell()
{
    const QModelIndex current = m_grid->selectionModel() ? m_grid->currentIndex() : QModelIndex();
    // After an error the buttons take what was settled before it.
    CtCellRules::Buttons b;
    trap("frmStart.grdCtParcels_RowColChange", [&] {
        if (!current.isValid())
            return;
        b = m_rules.Follow(current.row(), current.column(), m_editor.TaskMode());
        if (const long feature = m_rules.FlashFeature(current.row()); feature > 0 && m_editor.Peers().mapLink)
            m_editor.Peers().mapLink->SendToMRL(MapLinkMessage::FlashGeoParcel(feature));
    });
    if (auto *apply = control<QPushButton>("cmdCtApplyValue"))
        apply->setEnabled(b.apply);
    if (auto *remove = control<QPushButton>("cmdCtRemoveParcel"))
        remove->setEnabled(b.remove);
}

void CtPageActions::cmdCtAddParents_Click()
{
    trap("frmStart.cmdCtAddParents_Click", [this] {
        if (m_editor.ToDoTaskIsOpen()) {
            modMessaging::ShowInfo(m_state, "Parents may not be changed in an imported task.",
                                   "Add Parents Not Allowed");
            return;
        }
        addExistingParcels(1, "Select Parent Parcels");
    });
}

void CtPageActions::cmdCtAddExistingChild_Click()
{
    trap("frmStart.cmdCTAddExistingChild_Click", [this] { addExistingParcels(2, "Select Child Parcels"); });
}

// Offers the pick list for existing parcels of that role (1 parents, 2
// children) and adds the ones chosen.
void CtPageActions::addExistingParcels(int role, const QString &caption)
{
    const ServicePeer<ParcelServices> &browser = m_editor.Peers().parcels;
    CtExistingParcels parcels(m_state, m_editor.Grid());
    QStringList checked, disabled;
    parcels.PickLists(role, checked, disabled);
    QString ids;
    // Only a result of 1 adds parcels; with another result, or without the parcels service, the
    // grid is not touched.
    if (browser && browser->PickExistingParcels(caption, checked, disabled, ids) == 1)
        parcels.ctAddExistingParcels(ids, role, selectedType());
}

void CtPageActions::cmdCtRemoveParcel_Click()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    trap("frmStart.cmdCTRemoveParcel_Click", [&] {
        CtExistingParcels(m_state, m_editor.Grid()).Remove(current.row(), m_editor.ToDoTaskIsOpen());
    });
}

void CtPageActions::cmdCtApplyValue_Click()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    trap("frmStart.cmdCTApplyValue_Click", [&] {
        CtExistingParcels(m_state, m_editor.Grid())
            .ApplyValue(current.row(), current.column(), m_rules, selectedType());
    });
}

// ---- new children

void CtPageActions::cmdCtAddNewChild(int field)
{
    // A cell still in edit is taken first, as Enter would take it.
    if (auto *cells = qobject_cast<CtCellDelegate *>(m_grid->itemDelegate()))
        cells->CommitOpenEditor();
    const TaskEditor::Hooks &h = m_editor.PageHooks();
    // In the "NM" workflow, field 0 takes the children from the map and ends here even when the
    // page has set no hook for it. Other fields go on to the numbering below.
    if (m_state.stateCode == "NM" && field == 0) {
        if (h.addMapDrawnChildren)
            h.addMapDrawnChildren();
        return;
    }
    // The page is passed as a set of callbacks, so the code that adds children needs no widgets.
    // Some of them capture local variables by reference and must not be used after this method
    // returns.
    CtNewChildren::Page page;
    const ServicePeer<ParcelServices> &parcels = m_editor.Peers().parcels;
    // Without the parcels service the number comes back as an empty string.
    page.nextNumber = [&parcels](const QString &pin, int f, bool available) {
        return parcels ? parcels->NextParcelNumber(pin, f, available) : QString();
    };
    page.nextAvailable = [this] {
        auto *box = control<QCheckBox>("chkNextAvailable");
        return box && box->isChecked();
    };
    // A page without the start box falls back to the value kept in the editor.
    page.startFrom = [this] {
        auto *box = control<QLineEdit>("txtCtStartFrom");
        return box ? box->text() : m_editor.StartFrom();
    };
    page.setStartFrom = [this](const QString &pin) { m_editor.SetStartFrom(pin); };
    page.selectedTreePin = [&parcels] { return parcels ? parcels->GetSelectedTreePin() : QString(); };
    page.focus = [this](CtNewChildren::Box which) {
        if (which == CtNewChildren::Box::StartFrom) {
            if (auto *box = control<QLineEdit>("txtCtStartFrom")) {
                box->selectAll();
                box->setFocus();
            }
        } else if (auto *box = control<QSpinBox>("txtCtAddChildren")) {
            box->setFocus();
        }
    };
    // Called with the range of rows just added. Inheritance comes first, through the page's hook
    // if it has one, otherwise through the editor; the to-do values are then worked out on rows
    // that already carry the inherited ones.
    page.added = [this](const clsTaskType &type, int first, int last) {
        GridArray &rows = m_editor.Grid().Rows();
        if (m_editor.PageHooks().performInheritance)
            m_editor.PageHooks().performInheritance(type, first, last, rows);
        else
            m_editor.ctPerformInheritance(&type, first, last, rows);
        m_editor.Grid().ctGetToDoTaskValues(first, last, rows);
    };
    // A page without the count box asks for 0 children.
    auto *count = control<QSpinBox>("txtCtAddChildren");
    CtNewChildren(m_state, m_editor.Grid(), page).AddNew(count ? count->value() : 0, field, selectedType());
}

// ---- attachments

void CtPageActions::showAttachmentCount()
{
    if (auto *label = control<QLabel>("lblCtAttachNum"))
        label->setText(m_attachments.CountCaption());
}

// Does more than its name says: it also has the editor forget what was built. The new list
// replaces the old one together with its dirty mark.
void CtPageActions::ForgetAttachments()
{
    m_attachments = CtAttachmentList();
    m_editor.ForgetBuilt();
    showAttachmentCount();
}

void CtPageActions::cmdCtAttachments_Click()
{
    try {
        frmEditAttachment editor(m_state, m_editor.AttachmentTypes(), m_page);
        // The dialog works on a local list, so the page's attachments stay as they were until it
        // returns 1, and also when it throws.
        QList<CtAttachmentList::Row> rows = m_attachments.Rows();
        // Only OK changes the list: Cancel, Escape and the close box leave it.
        if (editor.EditAttachments(rows) != 1)
            return;
        m_attachments.SetRows(rows);
        // Set on every OK, even when the rows are the same. From then on a held task no longer
        // counts as unedited, and in the Add modes the page counts as having something to lose.
        m_attachments.SetDirty(true);
        showAttachmentCount();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.cmdCtAttachments_Click"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the task's attachments")});
    }
}

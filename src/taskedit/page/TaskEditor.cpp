/*
 * Holds the state behind the create-task page: the task types and the chosen one, the task mode,
 * the grid's rows and a copy of those rows as they were built. The columns must be set before
 * BuildCreateTaskTab, which reads the transaction column's width. BindTaskEditorGrid then fills
 * the rows, and SetInitialTaskType picks a type and marks the page as built. The later questions,
 * whether the clerk composed something and whether the selection moved, are answered against that
 * mark. The grid and the map parcels reach the page through callbacks, which fall back to defaults
 * where a hook or peer is not set.
 */
#include "taskedit/page/TaskEditor.h"

#include "base/errors/ErrorBoundary.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"
#include "base/text/TaskVocabulary.h"
#include "base/services/ParcelServices.h"
#include "base/services/ToDoTaskServices.h"
#include "platform/db/QueryRows.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "taskedit/grid/CtDataChecks.h"
#include "taskedit/grid/CtGridLayout.h"
#include "taskedit/parcels/CtInheritance.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The whole number of a value read from the database; a Null is an error.
long requiredWholeNumber(const QVariant &value)
{
    if (value.isNull())
        throw ProgramError(ErrorNumber::InvalidUseOfNull);
    return NumberText::RoundToLong(NumberText::Val(value.toString()));
}

} // namespace

// The callbacks read the members when they are called, but geoPage copies the map link at once, so
// the peers must be initialised before m_geoParcels. They capture this object's address, so the
// object must stay where it was built.
TaskEditor::TaskEditor(ProgramState &state, const ServicePeers &peers, Hooks hooks)
    : m_state(state), m_peers(peers), m_hooks(std::move(hooks)), m_grid(state, gridPage()),
      m_geoParcels(state, m_grid, geoPage())
{
}

CtGeoParcels::Page TaskEditor::geoPage()
{
    CtGeoParcels::Page page;
    page.mapLink = m_peers.mapLink;
    // Without hooks the answers are fixed: parcel type 3 here and one floor below.
    page.parcelTypeId = [this] { return m_hooks.parcelTypeId ? m_hooks.parcelTypeId() : 3L; };
    page.floorsWanted = [this] { return m_hooks.childCount ? m_hooks.childCount() : 1; };
    page.performInheritance = [this](const clsTaskType *type, int first, int last, GridArray &rows) {
        // The hook takes the type by reference, so a null type cannot be passed to it and nothing
        // is done. Without a hook the null goes on to ctPerformInheritance, which takes a pointer.
        if (m_hooks.performInheritance && type)
            m_hooks.performInheritance(*type, first, last, rows);
        else if (!m_hooks.performInheritance)
            ctPerformInheritance(type, first, last, rows);
    };
    return page;
}

CtGrid::Page TaskEditor::gridPage()
{
    CtGrid::Page page;
    page.selectedTaskType = [this] {
        long id = -1;
        return m_types.GetSelectedTaskTypeObject(id);
    };
    page.taskMode = [this] { return long(m_taskMode); };
    page.storedTaskTypeId = [this] { return m_storedTaskTypeId; };
    // Without a parcel peer the parcel questions here are answered with empty values, so the grid
    // need not ask whether there is one.
    page.parcelGridRows = [this] { return m_peers.parcels ? m_peers.parcels->SelectedRows() : ParcelRows(); };
    page.selectedParcelIds = [this] {
        return m_peers.parcels ? m_peers.parcels->SelectedParcelIds() : QList<long>();
    };
    page.parcelRowsOf = [this](const QList<long> &ids) {
        return m_peers.parcels ? m_peers.parcels->RowsOfParcels(ids) : ParcelRows();
    };
    page.selectedTreePin = [this] {
        return m_peers.parcels ? m_peers.parcels->GetSelectedTreePin() : QString();
    };
    page.setStartFrom = [this](const QString &pin) { SetStartFrom(pin); };
    page.performInheritance = [this](const clsTaskType &type, int first, int last, GridArray &rows) {
        if (m_hooks.performInheritance)
            m_hooks.performInheritance(type, first, last, rows);
        else
            ctPerformInheritance(&type, first, last, rows);
    };
    page.toDoTaskIsOpen = [this] { return ToDoTaskIsOpen(); };
    page.toDoValues = [this] {
        return m_peers.toDoTasks ? m_peers.toDoTasks->OpenTaskValues() : QList<QPair<QString, QString>>();
    };
    page.reBind = [this] {
        if (m_hooks.reBind)
            m_hooks.reBind();
    };
    return page;
}

bool TaskEditor::ToDoTaskIsOpen() const
{
    return m_peers.toDoTasks && m_peers.toDoTasks->TaskIsOpen();
}

void TaskEditor::changed()
{
    if (m_hooks.changed)
        m_hooks.changed();
}

void TaskEditor::ctPerformInheritance(const clsTaskType *taskType, int firstRow, int lastRow, GridArray &rows)
{
    CtInheritance::Page page;
    page.dialogOwner = [this] { return m_hooks.dialogOwner ? m_hooks.dialogOwner() : nullptr; };
    page.reBind = [this] { m_grid.ReBind(); };
    CtInheritance(m_state, m_grid.Columns(), page).ctPerformInheritance(taskType, firstRow, lastRow, rows);
}

void TaskEditor::SetStartFrom(const QString &pin)
{
    m_startFrom = pin;
    changed();
}

// ---- the start

void TaskEditor::GetAttachmentTypes()
{
    try {
        const ProjectSql project(m_state);
        const QString sql = project.Statement("SELECT * FROM {tblAttachmentTypes}");
        QSqlQuery rows = project.Select(sql);
        // Cleared only after the statement ran, so a statement that throws leaves the types read
        // before; an error in a later row keeps the entries read up to it.
        m_attachmentTypes.clear();
        ProjectSql::WhileReading(sql, [&] {
            const int name = rows.record().indexOf(m_state.colAttachmentTypesName);
            const int id = rows.record().indexOf(m_state.colAttachmentTypesID);
            while (QueryRows::Next(rows)) {
                if (name < 0 || id < 0 || rows.value(name).isNull())
                    throw ProgramError(ErrorNumber::InvalidUseOfNull);
                m_attachmentTypes << TaskTypes::Entry{rows.value(name).toString(),
                                                      requiredWholeNumber(rows.value(id))};
            }
        });
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "frmStart.GetAttachmentTypes",
                              {.notShown = QStringLiteral("the create-task page")});
    }
    changed();
}

bool TaskEditor::GetTaskTypes()
{
    const bool loaded = m_types.GetTaskTypes(m_state);
    changed();
    return loaded;
}

void TaskEditor::BuildCreateTaskGrid(const FieldDefinitions *fields)
{
    m_grid.SetColumns(CtGridLayout::BuildCreateTaskGrid(m_state, fields));
    m_grid.ReBind();
}

void TaskEditor::SetupSelectTaskCombo()
{
    m_selectTaskColumns = {{"Name", true}, {"ID", false}, {"TypeID", false}, {"Status", false}};
}

void TaskEditor::readSystemIds(const QString &statementText, const QList<QPair<QString, long *>> &ids)
{
    const ProjectSql project(m_state);
    const QString sql = project.Statement(statementText);
    QSqlQuery rows = project.Select(sql);
    ProjectSql::WhileReading(sql, [&] {
        while (QueryRows::Next(rows)) {
            if (rows.value(1).isNull())
                throw ProgramError(ErrorNumber::InvalidUseOfNull);
            const QString name = rows.value(1).toString().toUpper();
            // Database names are put in upper case before the comparison, so the names in the list
            // must be upper case already. A name not found leaves its id untouched, and of two
            // rows with the same name the later one wins. A Null id is an error only for a name in
            // the list.
            for (const auto &[systemName, id] : ids)
                if (name == systemName)
                    *id = requiredWholeNumber(rows.value(0));
        }
    });
}

void TaskEditor::BuildCreateTaskTab()
{
    SetupSelectTaskCombo();
    try {
        ProgramState &s = m_state;
        // These pointers lead into the program state itself, so they stay valid when the ids are
        // reset below by assignment.
        const QList<QPair<QString, long *>> taskTypes{{"ADD", &s.addTaskTypeID},
                                                      {"DELETE", &s.deleteTaskTypeID},
                                                      {"RETIRE", &s.retireTaskTypeID},
                                                      {"UNRETIRE", &s.unretireTaskTypeID},
                                                      {"ADD CONDO", &s.addCondoTaskTypeID},
                                                      {"ADD CONDO UNITS", &s.addCondoUnitsTaskTypeID}};
        const QList<QPair<QString, long *>> transTypes{
            {"ADD", &s.addTransTypeID},       {"DELETE", &s.deleteTransTypeID},
            {"RETIRE", &s.retireTransTypeID}, {"UNRETIRE", &s.unretireTransTypeID},
            {"LINK", &s.linkTransTypeID},     {"MODIFY", &s.modifyTransTypeID}};
        // Ids of a project opened before do not stay behind.
        static_cast<SystemTypeIds &>(s) = SystemTypeIds();
        readSystemIds("SELECT {colTaskTypesID},{colTaskTypesName} FROM {tblTaskTypes}", taskTypes);
        readSystemIds("SELECT {colTransTypesID},{colTransTypesName} FROM {tblTransTypes}", transTypes);
        m_dropDownHeight = 1200;
        const long transaction = s.ctGridCols.Transaction;
        // Fails when the grid has no columns yet or the transaction column is not among them, and
        // the steps after it are then skipped, the Add New menu included.
        if (transaction < 0 || transaction >= m_grid.Columns().size())
            throw ProgramError(ErrorNumber::SubscriptOutOfRange);
        // The list is never narrower than 1200: a column of 900 gives 1200, one of 1500 gives
        // 1500. grdCTParcels_ColResize keeps the same floor.
        m_dropDownWidth = qMax(m_grid.Columns().at(transaction).width, 1200);
        m_taskModes = QStringList{"Add New Task", "Add Existing Task", "Edit Task", "Delete Task"};
        m_grid.Rows().ReDim(static_cast<int>(m_grid.Columns().size()));
        m_grid.ReBind();
        buildAddNewMenu();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "frmStart.BuildCreateTaskTab",
                              {.notShown = QStringLiteral("the create-task page")});
    }
    changed();
}

void TaskEditor::buildAddNewMenu()
{
    m_addNewMenu.clear();
    const QStringList regions = m_state.incrementRegions.split(',');
    // An empty setting splits into one empty part, so it counts as a single region and gives no
    // menu; a text such as 3,5 gives two entries.
    if (regions.size() < 2) {
        m_addNewStyle = 0;
        return;
    }
    m_addNewStyle = 3;
    if (!m_state.pinGlyphs)
        throw ProgramError(ErrorNumber::ObjectNotSet);
    const PinGlyph &glyph = m_state.pinGlyphs->Item("Database");
    for (const QString &region : regions) {
        if (!NumberText::IsNumeric(region))
            throw ProgramError(ErrorNumber::TypeMismatch);
        // The region's text is the number of a field in the glyph; the entry keeps the text as
        // written beside the field's name. An error here is reported by BuildCreateTaskTab, with
        // the entries made so far left in the menu.
        const GlyphField &field = glyph.Fields().Item(NumberText::RoundToInteger(NumberText::Val(region)));
        m_addNewMenu << AddNewEntry{field.Name(), field.ValueRanges().Item(1).Description, region};
    }
}

// ---- the page's fills

void TaskEditor::BindTaskEditorGrid()
{
    if (ToDoTaskIsOpen())
        return;
    // The types come before the rows, since the grid asks for the selected type through its page
    // callbacks.
    if (m_reloadTaskTypes) {
        GetTaskTypes();
        m_reloadTaskTypes = false;
    }
    m_grid.BindTaskEditorGrid();
}

void TaskEditor::SetInitialTaskType()
{
    ++m_initialTaskTypesSet;
    try {
        m_taskDateTime = QDateTime::currentDateTime();
        // An open to-do task brought its own type and rows: they stay.
        if (ToDoTaskIsOpen()) {
            changed();
            // This leaves before the built mark is set, so a page showing a to-do task does not
            // count as newly built.
            return;
        }
        GridArray &rows = m_grid.Rows();
        const clsTaskType *type = m_types.InitialTaskType(rows.Count());
        if (type) {
            // Selecting the type in code must not act as a clerk's choice: while muted,
            // cboCtTaskTypes_Click returns at once and does not update the grid by task type.
            m_taskTypeClickMuted = true;
            const int index = m_types.IndexOfText(type->Alias);
            if (index >= 0) {
                m_types.Select(index);
                m_taskTypeIndex = index;
            }
            m_taskTypeClickMuted = false;
            const CtGridCols &cols = m_state.ctGridCols;
            // Rows a to-do task brought (its header and children) keep theirs.
            for (int r = 0; r < rows.Count(); ++r) {
                // Only parent rows get the type's parent transaction. With a PTransID of 7 each of
                // them gets 7; with -1 the grid works out the transaction for each row separately.
                const QString role = m_grid.Text(r, cols.Role);
                if (role == CtRowRole::Parent || role == CtRowRole::CondoParent)
                    rows.SetValue(r, static_cast<int>(cols.Transaction),
                                  qlonglong(type->PTransID == -1 ? m_grid.ParentTransaction(-1, rows, r)
                                                                 : type->PTransID));
            }
            m_grid.ReBind();
        }
    } catch (const std::exception &e) {
        // The error may have come while the clicks were muted; left so, later choices of a type
        // would be ignored.
        m_taskTypeClickMuted = false;
        ErrorBoundary::Report(m_state, e, "frmStart.SetInitialTaskType",
                              {.notShown = QStringLiteral("the create-task page")});
    }
    // A page whose parcels could not be read (the register was busy) is no
    // build: the next activation builds it again.
    if (m_grid.BindFailed())
        ForgetBuilt();
    else
        MarkBuilt();
    changed();
}

bool TaskEditor::ReadSelectedParcelsAgain(const QSet<long> &parcelIds)
{
    // False tells the caller that the page was not brought up to date: a to-do task is open, the
    // page is out of step, nothing was built, or the read did not succeed. The stored-task modes
    // return true without reading.
    if (ToDoTaskIsOpen() || !InStep())
        return false;
    // A stored task stays as loaded: writes to it reach the page through
    // its held copy.
    if (m_taskMode != Index(TaskMode::AddNew) && m_taskMode != Index(TaskMode::AddExisting))
        return true;
    if (!m_built)
        return false;
    // A page the clerk composed since it was built (in either composing
    // mode), or whose task type the clerk chose, keeps what was typed and
    // chosen (its cells edited, its type, its transactions, the rows added
    // and removed) and stays so; an untouched page is as built from its
    // parcels again. Its rows stay whatever the selection now holds.
    GridArray &rows = m_grid.Rows();
    // The initial type is looked up for the number of rows at the build, not the present number: a
    // page built from two parcels, with a row added since, is still compared with the type for
    // two.
    const clsTaskType *initial = m_types.InitialTaskType(m_builtRows.Count());
    const bool typeChosen = initial && m_types.SelectedIndex() != m_types.IndexOfText(initial->Alias);
    const bool composed = ComposedSinceBuilt() || typeChosen;
    const clsTaskType *type = composed ? nullptr : initial;
    QList<int> refilled;
    try {
        // An empty set of ids sets the same flag as parcels read whole.
        if (!m_grid.ReadSelectedParcelsAgain(parcelIds, m_state.parcelsReadWhole || parcelIds.isEmpty(),
                                             refilled))
            return false;
    } catch (const std::exception &) {
        // The failure is not reported here; the caller learns of it only by the false result.
        return false;
    }
    const CtGridCols &cols = m_state.ctGridCols;
    if (type)
        for (int r : refilled) {
            const QString role = m_grid.Text(r, cols.Role);
            if (role == CtRowRole::Parent || role == CtRowRole::CondoParent)
                rows.SetValue(
                    r, static_cast<int>(cols.Transaction),
                    qlonglong(type->PTransID == -1 ? m_grid.ParentTransaction(-1, rows, r) : type->PTransID));
        }
    // The page's rows stay: the clerk's place and a cell being typed in too.
    if (m_hooks.rowsRefilled)
        m_hooks.rowsRefilled(refilled);
    else
        m_grid.ReBind();
    // The refreshed values become the new built state; otherwise ComposedSinceBuilt would take
    // them for the clerk's work. A composed page keeps its old mark and so goes on counting as
    // composed.
    if (!composed) {
        m_taskDateTime = QDateTime::currentDateTime();
        MarkBuilt();
    }
    changed();
    return true;
}

void TaskEditor::MarkBuilt()
{
    m_built = true;
    // Must run after the rows and the date are final, because any later difference from these
    // copies counts as composing.
    m_builtRows = m_grid.Rows();
    m_builtAt = m_taskDateTime;
    MarkInStep();
}

void TaskEditor::MarkInStep()
{
    // Records the selection without touching the built copy, so the page can be in step without
    // counting as newly built.
    m_stepKnown = true;
    m_inStep = true;
    m_stepFrom = selectedIds();
}

void TaskEditor::SelectionFollowed(bool reRead)
{
    if (!m_stepKnown)
        return;
    // Asked at every run of the hub: a page not in step is built anew at its
    // next activation all the same.
    if (reRead && !m_inStep)
        return;
    const QList<long> selected = selectedIds();
    // After a re-read the present selection becomes the one to compare with. Otherwise it is only
    // compared: for a page built from 4 and 9, selecting 4 alone puts it out of step, and
    // selecting both again brings it back.
    if (reRead)
        m_stepFrom = selected;
    else
        m_inStep = selected == m_stepFrom;
}

bool TaskEditor::ComposedSinceBuilt() const
{
    const GridArray &rows = m_grid.Rows();
    if (!m_built)
        return false;
    // A changed date or row count settles the answer before any cell is compared.
    if (m_taskDateTime != m_builtAt || rows.Count() != m_builtRows.Count() ||
        rows.ColumnCount() != m_builtRows.ColumnCount())
        return true;
    // Untouched since it was built: asked after every write the map reports,
    // a large page is not compared cell by cell.
    if (rows.SharesValuesWith(m_builtRows))
        return false;
    // Values are compared, not edits: a cell changed and then set back to its built value does not
    // count as composed.
    for (int r = 0; r < rows.Count(); ++r)
        for (int c = 0; c < rows.ColumnCount(); ++c)
            if (rows.Value(r, c) != m_builtRows.Value(r, c))
                return true;
    return false;
}

bool TaskEditor::BuiltFromSelection() const
{
    // Compares with the selection as it is now rather than relying on m_inStep, which changes only
    // when SelectionFollowed or MarkInStep runs.
    return m_stepKnown && selectedIds() == m_stepFrom;
}

QList<long> TaskEditor::selectedIds() const
{
    QList<long> ids = m_peers.parcels ? m_peers.parcels->SelectedParcelIds() : QList<long>();
    // Sorted so that the lists compare equal whatever order the parcels were selected in: 9, 4
    // matches 4, 9.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void TaskEditor::grdCTParcels_ColResize(int column, int width)
{
    if (column == m_state.ctGridCols.Transaction)
        m_dropDownWidth = qMax(width, 1200);
}

void TaskEditor::cboCtTaskTypes_Click(int index)
{
    if (m_taskTypeClickMuted)
        return;
    m_types.Select(index);
    long typeId = -1;
    const clsTaskType *type = m_types.GetSelectedTaskTypeObject(typeId);
    if (type && type->ID == m_state.addCondoUnitsTaskTypeID) {
        // Condominium units need exactly one condominium header parent.
        const GridArray &rows = m_grid.Rows();
        // The count is tested first, so the role of row 0 is not asked for in an empty grid.
        if (rows.Count() != 1 || m_grid.Text(0, m_state.ctGridCols.Role) != CtRowRole::CondoParent) {
            // Goes back to the last accepted type. For this to work, m_taskTypeIndex may be
            // updated only after the check has passed, as below.
            m_types.Select(m_taskTypeIndex);
            changed();
            return;
        }
    }
    m_taskTypeIndex = m_types.SelectedIndex();
    // In the two stored-task modes the choice is recorded but the loaded rows are not changed.
    if (type && (m_taskMode == TaskMode::AddNew || m_taskMode == TaskMode::AddExisting)) {
        m_grid.UpdateCtGridByTaskType(type);
        if (m_taskMode == TaskMode::AddExisting && type->Pivot == 1 && type->ID != m_state.addCondoTaskTypeID)
            modMessaging::ShowInfo(m_state,
                                   "Creating existing tasks involving pivot parcels is not yet supported.",
                                   "Not Supported");
    }
    changed();
}

bool TaskEditor::IsTaskDataValid(const GridArray &rows)
{
    // A checker is made for each call and holds no result between calls; the rows checked are the
    // caller's, which need not be the grid's own.
    return CtDataChecks(m_state, m_grid).IsTaskDataValid(rows);
}

bool TaskEditor::ParcelExists(const QString &pin)
{
    return CtDataChecks(m_state, m_grid).ParcelExists(pin);
}

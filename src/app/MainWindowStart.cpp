/*
 * Brings the main window from its bare controls to a usable state for the project already held in
 * ProgramState. Run wraps runSteps and turns an exception into one report and a false answer. The
 * steps depend on each other: table names are set before the database is checked, the
 * configuration is read before pages are built from it, and the user is known before pages list
 * the users. Results travel through ProgramState and the shared services, so a step moved forward
 * may read fields that are not filled yet.
 */
#include "app/MainWindowStart.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/MainWindowParts.h"
#include "app/MainWindowServices.h"
#include "app/ParcelCountCaptions.h"
#include "app/ParcelGridColumns.h"
#include "base/state/CurrentUser.h"
#include "base/state/ProgramState.h"
#include "app/SetupTableLoader.h"
#include "app/StartTableReads.h"
#include "base/sql/SetupTableSchema.h"
#include "base/state/TableNames.h"
#include "base/errors/modMessaging.h"
#include "base/text/modUtilities.h"

#include "platform/db/DatabaseError.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SchemaRecordset.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/WritableRegister.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Twips.h"
#include "outside/clsPlugInManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QWidget>

#include <stdexcept>

namespace {

const QString CrLf = "\r\n";

// The table's column names.
QStringList columnNames(const ProgramState &state, const QString &table)
{
    return SetupTableSchema::GetColumnNames(*SetupTableSchema::Columns(state, table));
}

// Moves the widget without changing its size. At 15 twips to the pixel, 780 and 330 become 52 and
// 22 pixels.
void placeTwips(QWidget *w, int leftTwips, int topTwips)
{
    w->move(Twips::ToPixelsX(leftTwips), Twips::ToPixelsY(topTwips));
}

} // namespace

MainWindowStart::MainWindowStart(MainWindowParts &window, ProgramState &state, MainWindowServices &services)
    : m_window(window), m_state(state), m_services(services)
{
}

bool MainWindowStart::Run()
{
    try {
        return runSteps();
    } catch (const std::exception &e) {
        // A busy register is told once, as what it is: never the driver's
        // text, never as a fault of the table the start was reading.
        if (DatabaseError::IsBusyNumber(ErrorBoundary::NumberOf(e)))
            ErrorBoundary::Report(m_state, ProgramError(ErrorNumber::StartRegisterBusy),
                                  ErrorText::Kind::Function, "frmStart.Initialize");
        else
            ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmStart.Initialize");
    }
    return false;
}

// Each false return ends the start before any later step has run. An exception is not caught here
// but goes up to Run, which reports it and also answers false.
bool MainWindowStart::runSteps()
{
    prepareWindow();
    // CheckDatabase and the table reads below take their table and column names from the state, so
    // the names have to be set first.
    TableNames::SetDefaultNames(m_state);
    // Another program holding a table the start reads ends it here, once.
    StartTableReads::WaitForTables(m_state, StartTableReads::TaskTables());
    const Refusal refusal = CheckDatabase();
    if (!refusal.text.isEmpty()) {
        if (refusal.warning)
            modMessaging::ShowWarning(m_state, refusal.text);
        else
            modMessaging::ShowInfo(m_state, refusal.text);
        return false;
    }
    // The Setup table's loading reads the parcel table it names.
    if (!loadConfiguration())
        return false;
    // A clerk's first start adds their row to the users before the pages
    // list the users (the genealogy task summary's user list).
    if (!recordCurrentUser())
        return false;
    buildPages();
    buildSubsystemPages();
    setParcelCountTools();
    m_services.parcels->CreateRecordStyles();
    // Choosing the first filter item runs the list's handler, so this waits until the
    // configuration, the user and the pages are in place.
    fillTaskFilter();
    setChildCountControls();
    m_services.parcels->UpdateGridSelection();
    return true;
}

void MainWindowStart::prepareWindow()
{
    MainPages &pages = m_window.Pages();
    // The page is looked up by the grid it holds, not by a fixed index; -1 means that no tab holds
    // it, and then there is nothing to hide.
    const int toDoPage = pages.tabPlugIns()->TabOfWindow(pages.grdToDo());
    if (toDoPage != -1)
        pages.tabPlugIns()->SetTabVisible(toDoPage, false);
    pages.tabToC()->SetCurrTab(0);
    m_window.Window().setWindowTitle(m_state.productTitle + " - " + m_state.currentProject->Name());
    m_window.abrMain().Tool("btnHelp")->setText(m_state.productTitle + " Help");
    m_window.abrMain().Tool("btnAbout")->setText("About " + m_state.productTitle + "...");
    m_state.ctGridCols.Reset();
    // The manager is set up in a local pointer and moved into the shared slot only when complete,
    // so an error in between leaves the slot as it was.
    auto manager = std::make_unique<clsPlugInManager>(m_state);
    manager->setParentForm(&m_window.Window());
    manager->setAdoConnection(m_state.adoConnection);
    m_services.plugInManager = std::move(manager);
}

// The tests run in order and the first that fails gives the answer. A Setup table with its name
// column but no value column, for example, gets the "missing some required fields" text as an
// information box. Only the older table layout is marked as a warning.
MainWindowStart::Refusal MainWindowStart::CheckDatabase() const
{
    const QString configure =
        CrLf + "Please run the " + m_state.productTitle + " Configuration program to configure.";
    if (!SetupTableSchema::TableExists(m_state, m_state.tblSetup))
        return {"The table, " + m_state.tblSetup + ", is missing in the " + m_state.productTitle +
                    " database." + configure,
                false};
    // Read only now that the table is known to exist. The names are compared without regard to
    // case, so a database that reports them in another case still passes.
    const QStringList setupColumns = columnNames(m_state, m_state.tblSetup);
    if (!setupColumns.contains(m_state.colSetupVariableValue, Qt::CaseInsensitive) ||
        !setupColumns.contains(m_state.colSetupVariableName, Qt::CaseInsensitive))
        return {"The table, " + m_state.tblSetup + ", is missing some required fields." + configure, false};
    // The older table layout: the two column names are tested as written.
    if (columnNames(m_state, m_state.tblTaskTypes).contains("DEFAULT", Qt::CaseInsensitive) ||
        columnNames(m_state, m_state.tblAttachments).contains("DATE", Qt::CaseInsensitive))
        return {"You must re-configure " + m_state.productTitle +
                    " to upgrade the tables in the database to the most recent version.",
                true};
    return {};
}

// The Setup table comes first, and a failure there leaves both type lists unread. After that the
// answer is that of GetTaskTypes alone.
bool MainWindowStart::loadConfiguration()
{
    if (!SetupTableLoader(m_state, &m_window).LoadSetupTable())
        return false;
    m_services.taskEditing->GetAttachmentTypes();
    return m_services.taskEditing->GetTaskTypes();
}

void MainWindowStart::buildPages()
{
    m_services.genealogy->SetupGenealogyControls();
    // Emptied before the two set-up calls below, so that they do not start with entries left from
    // an earlier project.
    m_state.tabObjects.clear();
    m_services.outsideData->SetupLinkedViewTabs();
    m_services.outsideData->SetupSwapTableTab();

    QAction *integration = m_window.abrMain().Tool("btnIntegration");
    // The button starts pressed exactly when it is enabled, so a disabled one never looks switched
    // on.
    integration->setChecked(integration->isEnabled());

    TabControl *tabs = m_window.Pages().tabPlugIns();
    for (int i = 0; i < tabs->NumTabs(); ++i) {
        // The page is found by its caption, ampersand included, so changing the caption means
        // changing this text too. A base address of blanks alone counts as empty and hides the
        // page. The search stops at the first match.
        if (tabs->TabCaption(i) == "&Launch URL") {
            tabs->SetTabVisible(i, !m_state.urlSettings.BaseURL.trimmed().isEmpty());
            break;
        }
    }
    setParcelGridColumns();
    setProjectTools();
}

void MainWindowStart::setParcelGridColumns()
{
    // Only the placeholder is handed in, so what comes back is the pin column's name as the
    // project's SQL writes it, ready for the column list.
    const QString quotedPin = ProjectSql(m_state).Filled(QStringLiteral("{colPin}"));
    m_window.SetParcelGridColumns(ParcelGridColumns::Build(m_state, quotedPin));
}

void MainWindowStart::setProjectTools()
{
    // With one project, or none, there is nothing to change to, and the button and its spacer are
    // both hidden.
    const bool several = m_state.projects.size() > 1;
    m_window.abrMain().Tool("btnChangeProject")->setVisible(several);
    m_window.abrMain().Tool("miFspacer2")->setVisible(several);
    // The parcel grid starts without its filter bar.
    m_window.abrMain().Tool("btnFilterBar")->setChecked(false);
}

// The maintenance page's old dynamic controls are cleared before new ones are built. The services
// are handed plain pointers to the field list and the button position, which the state goes on
// owning. The map is connected last, once the maintenance and create-task pages are built.
void MainWindowStart::buildSubsystemPages()
{
    m_services.parcels->InitCardTree();
    MainWindowServices &s = m_services;
    s.maintenance->ClearDynamicControls();
    s.maintenance->BuildMaintenanceControls(m_state.parcelFields.get(), m_state.saveButtonPosition.get());
    s.maintenance->BuildMaintenanceGrid(m_state.parcelFields.get());
    s.taskEditing->BuildCreateTaskGrid(m_state.parcelFields.get());
    s.taskEditing->BuildCreateTaskTab();
    s.mapLink->ConnectToArcmap();
}

void MainWindowStart::setParcelCountTools()
{
    // Without this test the glyph lookup below would go through an empty pointer. The exception
    // reaches Run, so a project without a number format does not open.
    if (!m_state.pinGlyphs)
        throw std::out_of_range("The project has no parcel-number format.");
    const ParcelCountCaptions captions = ParcelCountCaptions::For(
        m_state.initialGranularity, m_state.maxGranularity, m_state.pinGlyphs->Item("Database"));
    QAction *min = m_window.abrMain().Tool("btnParcelCountMin");
    if (captions.showMin)
        min->setText(captions.minCaption);
    else
        min->setVisible(false);
    m_window.abrMain().Tool("btnParcelCountMax")->setText(captions.maxCaption);
}

// True lets the start go on, either with a user number or with 0 on a register that may only be
// read. False means that no user was found or added and the user has been told why.
bool MainWindowStart::recordCurrentUser()
{
    bool toldPlainly = false;
    try {
        m_state.currentUserID = CurrentUser::GetUserID(m_state, &toldPlainly);
    } catch (const std::exception &e) {
        // Only the read-only refusal is handled here; every other error, a busy register included,
        // goes on to Run, which words it.
        if (ErrorBoundary::NumberOf(e) != ErrorNumber::RegisterReadOnly)
            throw;
        // A new clerk on a register that may only be read: it is shown, and
        // every write is refused in its own words.
        m_state.currentUserID = 0;
        // The cast gives null for an exception of another type, and then the text about the file
        // or folder is shown in place of the one about the server.
        const auto *database = dynamic_cast<const DatabaseError *>(&e);
        const bool server =
            database && database->Description() == ErrorNumber::Text(ErrorNumber::ServerReadOnly);
        modMessaging::ShowInfo(m_state, server ? ServerReadOnlyStartText() : ReadOnlyStartText());
        return true;
    }
    // A clerk the register knows, on a server that may only be read (its
    // standby reached in place of its primary): told as the window opens.
    if (m_state.currentUserID != 0) {
        bool readOnly = false;
        try {
            readOnly = WritableRegister::ServerMayOnlyBeRead(m_state);
        } catch (const std::exception &) {
            // A server lost just now: the next click tells it.
        }
        if (readOnly)
            modMessaging::ShowInfo(m_state, ServerReadOnlyStartText());
        return true;
    }
    // A full disk, a damaged file or a lost connection was told already in
    // its own words: the Users table is not its cause.
    if (toldPlainly)
        return false;
    // Tasks recorded for user 0 would name no one: the start stops here.
    modMessaging::ShowInfo(m_state, "Unable to start " + m_state.productTitle +
                                        ", because the current user could not be found or added in the " +
                                        m_state.tblUsers + " table.");
    return false;
}

// Shown for a new clerk when the refusal does not carry the server's read-only text; the other
// wording serves new and known clerks alike.
QString MainWindowStart::ReadOnlyStartText()
{
    return "This register may only be read here (its file or its folder may not be written), so nothing "
           "will be saved.";
}

QString MainWindowStart::ServerReadOnlyStartText()
{
    return "This register may only be read here (its server may only be read: it is a standby server, or it "
           "is set to be read only), so nothing will be saved.";
}

void MainWindowStart::fillTaskFilter()
{
    QComboBox *filter = m_window.Pages().cboTaskFilter();
    {
        // Filling the list selects nothing yet; choosing the first item below
        // runs the list's handler once.
        const QSignalBlocker quiet(filter);
        filter->clear();
        filter->addItems({"Top 100 Pending Tasks", "Top 100 Completed Tasks", "All Pending Tasks",
                          "All Completed Tasks", "Display All Tasks"});
        // Qt selects the first item by itself when items are added to an empty list. Without this
        // reset the call below would find index 0 already current, send no signal, and the handler
        // would not run.
        filter->setCurrentIndex(-1);
    }
    filter->setCurrentIndex(0);
    modUtilities::SetComboDropWidth(filter);
}

void MainWindowStart::setChildCountControls()
{
    MainPages &p = m_window.Pages();
    if (m_state.stateCode == "NM") {
        p.SetAddNewChildCaption("Add Selected");
        p.chkNextAvailable()->setVisible(false);
        QComboBox *type = p.cboCtParcelType();
        // Emptied first, so that running this again does not list the types twice.
        type->clear();
        // The code is stored as the item's data and differs from its position: "Standard" stands
        // at index 0 but carries 3. Readers have to take the data, not the index.
        for (const auto &[name, code] :
             {std::pair{"Standard", 3}, {"Common", 1}, {"Single", 2}, {"Multi", 4}})
            type->addItem(name, code);
        type->setCurrentIndex(0);
        type->setVisible(true);
        placeTwips(type, 780, 330);
        p.lblCtParcelType()->setVisible(true);
        placeTwips(p.lblCtParcelType(), 145, 360);
        QSpinBox *count = p.txtCtAddChildren();
        // The range is set before the value, and the box then holds any entry between 1 and 9.
        count->setRange(1, 9);
        count->setValue(1);
        // Only the horizontal place changes; the box keeps its own height on the page.
        count->move(Twips::ToPixelsX(2450), count->y());
        p.txtCtStartFrom()->setVisible(false);
    } else {
        p.cboCtParcelType()->setVisible(false);
        p.lblCtParcelType()->setVisible(false);
        p.txtCtAddChildren()->move(Twips::ToPixelsX(300), p.txtCtAddChildren()->y());
        p.txtCtStartFrom()->setVisible(true);
        // The box is fitted only when the project has a "Database" format. Unlike the parcel count
        // tools, a missing format is passed over here and the box keeps its width.
        if (m_state.pinGlyphs && m_state.pinGlyphs->Exists("Database"))
            p.FitStartFromToPin(m_state.pinGlyphs->Item("Database").Length());
    }
}

/*
 * Runs the start dialog, from building its controls to handing a chosen project to the main
 * window. Start makes the dialog and calls Form_Load, which takes the instance lock, fills the
 * program state and lists the projects; OK then leads through OpenSelectedProject, whose checks
 * run in order, to OpenMainWindow. Row n of the list stands for entry n of m_state.projects, so
 * the two must be filled together and in the same order. The opening methods return whether the
 * dialog is to close, and cmdOK_Click turns that into Unload. The dialog deletes itself on
 * closing, so code that outlives an Unload holds it through a QPointer.
 */
#include "app/frmCountyList.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "platform/system/LocalFiles.h"
#include "platform/system/ProductInfo.h"
#include "platform/ui/ProductSplash.h"
#include "platform/system/ProgramError.h"
#include "base/state/ProgramState.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/RegisterFileCheck.h"
#include "base/files/ProjectListFile.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "app/frmStart.h"
#include "base/files/modFile.h"
#include "base/errors/modMessaging.h"
#include "base/text/modUtilities.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLockFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr auto kLoadProcedure = "frmCountyList.Form_Load";
constexpr auto kOkProcedure = "frmCountyList.cmdOK_Click";

// The dialog's size in twips.
constexpr int kWidthTwips = 5655;
constexpr int kHeightTwips = 3945;

QWidget *startFrmStart(ProgramState &state, bool *mayShow)
{
    auto *window = new frmStart(state);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The callback keeps a reference to state, so the state has to outlive the window.
    window->SetStartDialog([&state] { frmCountyList::Start(state); });
    *mayShow = window->Initialize();
    return window;
}

// QFile::rename does not overwrite: a file already at the target makes it fail and this throw. The
// callers therefore test first that the target is absent.
void moveFile(const QString &from, const QString &to)
{
    if (!QFile::rename(from, to))
        throw ProgramError::With(ErrorNumber::FileAccessError, "unable to move " + from + " to " + to);
}

void copyFile(const QString &from, const QString &to)
{
    // QFile::copy refuses an existing target, so that is removed first. The result is not needed:
    // if there was no file, nothing is lost, and if the file could not be removed, the copy fails
    // and throws.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw ProgramError::With(ErrorNumber::FileAccessError, "unable to copy " + from + " to " + to);
}

// Hidden windows and splash screens do not count, so a program with just its splash on screen is
// taken as having no window.
bool anyWindowShowing()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow() && widget->windowType() != Qt::SplashScreen)
            return true;
    return false;
}

// While a project opens, no window of the program may be showing: the dialog
// is hidden and the main window not yet shown. A box shown then (an error
// report of the start, a warning) would be the last window to close, and Qt
// would end the program with it; the start keeps that from happening.
class StartWithoutQuitting {
public:
    // The earlier setting is remembered rather than assumed to be true, so guards may be nested
    // and each puts back what it found.
    StartWithoutQuitting() : m_quitOnClose(QGuiApplication::quitOnLastWindowClosed())
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    ~StartWithoutQuitting() { QGuiApplication::setQuitOnLastWindowClosed(m_quitOnClose); }
    StartWithoutQuitting(const StartWithoutQuitting &) = delete;
    StartWithoutQuitting &operator=(const StartWithoutQuitting &) = delete;

private:
    bool m_quitOnClose;
};

} // namespace

// Reads no project data; that waits for Form_Load, so the program folder and the main window
// starter can still be replaced in between.
frmCountyList::frmCountyList(ProgramState &state, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state), m_programFolder(ProductInfo().InstallFolder()), m_mainWindowStarter(startFrmStart)
{
    setObjectName("frmCountyList");
    // Closing deletes the dialog, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

frmCountyList::~frmCountyList() = default;

void frmCountyList::buildControls()
{
    // A twip is 1/1440 inch: at 96 dots per inch, 5655 by 3945 twips come to 377 by 263 pixels.
    setFixedSize(Twips::ToPixelsX(kWidthTwips), Twips::ToPixelsY(kHeightTwips));

    m_fraProjects = new QGroupBox(this);
    m_fraProjects->setObjectName("fraProjects");
    m_lsvProjects = new QTreeWidget(m_fraProjects);
    m_lsvProjects->setObjectName("lsvProjects");
    m_lsvProjects->setColumnCount(2);
    m_lsvProjects->setHeaderLabels({"Project", "Last Edited (Locally)"});
    m_lsvProjects->setRootIsDecorated(false);
    m_lsvProjects->setItemsExpandable(false);
    m_lsvProjects->setSortingEnabled(false);
    m_lsvProjects->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lsvProjects->setAllColumnsShowFocus(true);
    m_lsvProjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lsvProjects->header()->setStretchLastSection(true);
    m_lsvProjects->setColumnWidth(0, Twips::ToPixelsX(2800));
    // Mouse events in an item view arrive at its viewport, not at the tree widget itself, so the
    // filter has to sit there.
    m_lsvProjects->viewport()->installEventFilter(this);
    auto *frameLayout = new QVBoxLayout(m_fraProjects);
    frameLayout->addWidget(m_lsvProjects);

    m_cmdOK = new QPushButton("&OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdOK->setEnabled(false);
    m_cmdOK->setDefault(true);
    m_cmdExit = new QPushButton("E&xit", this);
    m_cmdExit->setObjectName("cmdExit");
    // Without this, Exit would become the default button when it gets the focus, and Enter would
    // leave the program instead of pressing OK.
    m_cmdExit->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fraProjects);
    layout->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmCountyList::cmdOK_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmCountyList::Unload);
    // The current item is null when the list has none, which disables OK again.
    connect(m_lsvProjects, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { m_cmdOK->setEnabled(current != nullptr); });

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool frmCountyList::Start(ProgramState &state)
{
    return Start(state, {});
}

bool frmCountyList::Start(ProgramState &state, const std::function<void(frmCountyList &)> &prepare)
{
    // Form_Load can unload the dialog, and message boxes run event loops in which the deferred
    // deletion may happen; the QPointer then turns null instead of dangling.
    QPointer<frmCountyList> dialog = new frmCountyList(state);
    // Runs before Form_Load so that a folder or starter set here already applies to the start-up,
    // which may open a project by itself.
    if (prepare)
        prepare(*dialog);
    dialog->Form_Load();
    if (dialog && !dialog->IsUnloaded())
        dialog->show();
    // Counts the main window too: with a single project it may be showing by now while this dialog
    // is gone.
    return anyWindowShowing();
}

// Ends in one of three ways: unloaded, left open after a reported error, or with the first row
// selected. The product title is stored before any file work because the questions and warnings
// below use it.
void frmCountyList::Form_Load()
{
    // Comes before any work on the project files, so a second copy of the program leaves without
    // moving or reading them.
    if (!AcquireInstanceLock()) {
        Unload();
        return;
    }
    {
        ProductInfo info(m_programFolder);
        m_state.productTitle = info.ProductName();
        m_state.productVersion = info.VersionText();
    }
    setWindowTitle(m_state.productTitle);

    try {
        m_state.localFiles = std::make_unique<LocalFiles>();
        m_state.localFiles->CreateDataFolders();
        const QString listPath = m_state.localFiles->ProjectListFile();
        // A list already in the data folder wins; the one beside the program is taken over just
        // when there is none.
        if (!modFile::FileExists(listPath) && modFile::FileExists(m_programFolder + "Setup.cfg"))
            moveFile(m_programFolder + "Setup.cfg", listPath);
        // Tested afresh because the move above may just have created the file. Whatever the user
        // answers, the dialog ends here.
        if (!modFile::FileExists(listPath)) {
            LaunchConfiguration("Default");
            Unload();
            return;
        }
        AdoptProgramFolderFiles();
        // The state outlives the dialog and Change Project runs this again; without the clearing,
        // old entries would stand before the new ones and rows would open the wrong projects.
        m_state.projects.clear();
        m_state.sqlDialect = std::make_unique<SqlDialect>();
        // After a reported read error the first row is not selected and a lone project is not
        // opened automatically: the user decides.
        if (!ReadProjectList())
            return;
    } catch (const ProjectListFile::NotText &) {
        // Not a list without projects: the user is told what is wrong with the file.
        modMessaging::ShowWarning(m_state, NotTextWarning(m_state.localFiles->ProjectListFile()),
                                  m_state.productTitle);
        Unload();
        return;
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, kLoadProcedure);
        return;
    }

    if (m_lsvProjects->topLevelItemCount() == 0) {
        LaunchConfiguration("Default");
        Unload();
        return;
    }
    SelectFirstRow();
    // A single project opens without asking. click() does nothing on a disabled button, so
    // SelectFirstRow, which enables OK, has to come first.
    if (m_lsvProjects->topLevelItemCount() == 1)
        m_cmdOK->click();
}

bool frmCountyList::AcquireInstanceLock()
{
    // A later dialog in the same process finds the lock already held by the state; trying the file
    // again would fail against the program's own lock.
    if (m_state.instanceLock)
        return true;
    // The lock lives in the data folder; when the folder cannot be made here
    // the start-up reports it below.
    LocalFiles files;
    try {
        files.CreateDataFolders();
    } catch (const ProgramError &) {
        return true;
    }
    auto lock = std::make_unique<QLockFile>(files.DataFolder() + "/MarrowbyAdmin.lock");
    // Zero switches off expiry by age, which would otherwise let another copy take over the lock
    // of a long-running program. A lock left by a process that no longer runs can still be taken
    // over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_state.instanceLock = std::move(lock);
        return true;
    }
    // LockFailedError means another holder, the one case that refuses the start. With other
    // errors, such as missing write permission, the start goes on and instanceLock stays empty.
    return lock->error() != QLockFile::LockFailedError;
}

// Existing files in the data folder are never replaced. The grid layout is moved out of the
// program folder, while the reports file is copied and its original stays there.
void frmCountyList::AdoptProgramFolderFiles()
{
    const QString grids = m_state.localFiles->TaskGridLayoutFile();
    if (!modFile::FileExists(grids) && modFile::FileExists(m_programFolder + "TDBGrids.grx"))
        moveFile(m_programFolder + "TDBGrids.grx", grids);
    const QString reports = m_state.localFiles->ReportsFile();
    if (!modFile::FileExists(reports) && modFile::FileExists(m_programFolder + "MRAReports.xml"))
        copyFile(m_programFolder + "MRAReports.xml", reports);
}

bool frmCountyList::ReadProjectList()
{
    QList<ProgramError> errors;
    const auto entries = ProjectListFile(m_state.localFiles->ProjectListFile()).ReadProjects(&errors);
    for (const auto &entry : entries) {
        // Row and project are added in the same pass, which keeps the row number equal to the
        // index that OpenSelectedProject uses.
        AddProjectRow(entry.project->Name(), entry.lastEdited);
        m_state.projects.append(entry.project);
    }
    // A password that cannot be deciphered is reported; the projects stay
    // listed and the user chooses.
    for (const ProgramError &error : errors)
        ErrorBoundary::Report(m_state, error, ErrorText::Kind::Sub, kLoadProcedure);
    return errors.isEmpty();
}

void frmCountyList::AddProjectRow(const QString &name, const QString &lastEdited)
{
    // Giving the tree as parent appends the item at the end and makes the tree its owner.
    auto *item = new QTreeWidgetItem(m_lsvProjects);
    item->setText(0, name);
    item->setText(1, lastEdited);
}

// Needs at least one row, as topLevelItem(0) is null on an empty list; Form_Load checks the count
// before calling.
void frmCountyList::SelectFirstRow()
{
    QTreeWidgetItem *first = m_lsvProjects->topLevelItem(0);
    m_lsvProjects->setCurrentItem(first);
    first->setSelected(true);
    m_cmdOK->setEnabled(true);
}

void frmCountyList::cmdOK_Click()
{
    if (m_lsvProjects->topLevelItemCount() == 0)
        return;
    bool closeAtEnd = false;
    {
        // The inner block ends the wait cursor before Unload runs.
        const WaitCursor busy;
        try {
            closeAtEnd = OpenSelectedProject();
        } catch (const std::exception &e) {
            // An exception closes the dialog after the report, unlike a refusal, which returns
            // false and leaves it open for another choice.
            closeAtEnd = true;
            ErrorBoundary::Report(m_state, e, kOkProcedure, {.form = ErrorBoundary::Form::Short});
        }
    }
    if (closeAtEnd)
        Unload();
}

bool frmCountyList::OpenSelectedProject()
{
    // With no current item the index is -1, which the range check below turns into a refusal.
    const int row = m_lsvProjects->indexOfTopLevelItem(m_lsvProjects->currentItem());
    if (row < 0 || row >= m_state.projects.size())
        return false;
    m_state.currentProject = m_state.projects.at(row);
    ProjectConnection &project = *m_state.currentProject;

    // An empty file in the register's place holds no register.
    const QString empty = RegisterFileCheck::RefusalOfEmpty(project.RegisterFile());
    if (!empty.isEmpty()) {
        modMessaging::ShowWarning(m_state, empty);
        return false;
    }
    const QString connection = project.Connection();
    if (connection.isEmpty() && !project.OpenRefusal().isEmpty()) {
        // Nothing in the connection to check: the register's own files.
        modMessaging::ShowWarning(m_state, project.OpenRefusal());
        return false;
    }
    // No connection and no stated reason: the settings are suspected, so the configuration program
    // is offered.
    if (connection.isEmpty())
        return AskCheckConnection(project.Name());
    // Another program's database in the register's place is no register:
    // the connection is not at fault.
    if (!project.RegisterFile().isEmpty()) {
        // The false argument fetches the existing connection by its name without trying to open
        // it.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        const QString foreign = RegisterFileCheck::RefusalOfForeign(db, project.RegisterFile());
        if (!foreign.isEmpty()) {
            project.CloseConnection();
            modMessaging::ShowWarning(m_state, foreign);
            return false;
        }
    }

    QString errorText;
    m_state.databaseType = m_state.sqlDialect->GetDatabaseType(connection, errorText);
    // GetDatabaseType reports failure through errorText; text of blanks alone counts as success.
    if (!errorText.trimmed().isEmpty()) {
        modMessaging::ShowError(m_state, errorText);
        project.CloseConnection();
        return AskCheckConnection(project.Name());
    }

    const bool needsSchema = m_state.databaseType == 4 || m_state.databaseType == 5;
    // Database types 4 and 5 need a schema, and one of blanks counts as missing. If the
    // configuration program is started the dialog closes; otherwise it stays for another choice.
    if (needsSchema && project.Schema().trimmed().isEmpty()) {
        const QString title = m_state.productTitle;
        const bool started = LaunchConfiguration(
            "Unable to open the project (" + project.Name() +
            "), because the project is missing the required schema setting.\nWould you like to launch " +
            title + " Configuration to edit the project connection?");
        project.CloseConnection();
        return started;
    }

    // Set after the last check, so a refused project leaves the previous value in place.
    m_state.adoConnection = connection;
    return OpenMainWindow();
}

bool frmCountyList::OpenMainWindow()
{
    // The dialog goes before the splash appears; from here until window->show() no ordinary window
    // need be visible, which is why the guard below is held during the start.
    hide();
    bool mayShow = false;
    QWidget *window = nullptr;
    {
        // Declared before the splash and so destroyed after it: the splash is gone before closing
        // the last window can end the program again.
        const StartWithoutQuitting starting;
        ProductSplash splash;
        splash.Show(ProductInfo(m_programFolder), ProductInfo::LegalNotice(), m_state.currentProject->Name());
        window = m_mainWindowStarter(m_state, &mayShow);
        splash.Close();
    }
    m_mainWindow = window;
    if (window) {
        if (mayShow)
            window->show();
        else
            window->close();
    }
    // True even when the main window may not be shown: the dialog then unloads, and Unload ends
    // the program if nothing is left showing.
    return true;
}

bool frmCountyList::AskCheckConnection(const QString &projectName)
{
    return LaunchConfiguration("Unable to open the project (" + projectName +
                               ").\nWould you like to launch " + m_state.productTitle +
                               " Configuration to check the project connection?");
}

// Joins without a separator, so the folder must end in a slash: "C:/App/" gives
// "C:/App/Bin/MarrowbyAdminConfig".
QString frmCountyList::ConfigurationProgram(const QString &installFolder)
{
    return installFolder + "Bin/MarrowbyAdminConfig";
}

QString frmCountyList::NotTextWarning(const QString &path)
{
    return "Unable to read the projects, because the project list file, " + path + ", is not a text file.";
}

bool frmCountyList::LaunchConfiguration(const QString &prompt)
{
    const QString title = m_state.productTitle;
    QString question = prompt;
    if (question == "Default")
        question = "There are no projects setup for " + title + ".\nWould you like to launch " + title +
                   " Configuration to add a project?";

    const QString program = ConfigurationProgram(ProductInfo(m_programFolder).InstallFolder());
    // False comes back both when the user declines and when the program file is absent, so a
    // caller that opens a project keeps its dialog in either case.
    if (modFile::FileExists(program)) {
        if (!modMessaging::AskYesNo(m_state, question, title))
            return false;
        modUtilities::ShellCmd(m_state, program);
        return true;
    }
    modMessaging::ShowInfo(m_state,
                           "There are no projects setup for " + title + ".\nThe " + title +
                               " Configuration program was not found, so you will have to modify the "
                               "installation to include " +
                               title + " Configuration.",
                           title);
    return false;
}

void frmCountyList::Unload()
{
    if (m_unloaded)
        return;
    // Set before closing so that a repeated Unload, or a reject() during the close, does nothing
    // more.
    m_unloaded = true;
    // Hidden first because QDialog's close handling calls reject() on a visible dialog; on a
    // hidden one the close is simply accepted.
    hide();
    close();
    EndProgramIfNoWindow();
}

void frmCountyList::reject()
{
    // Escape and the window's close button press Exit, the cancel button.
    if (!m_unloaded)
        m_cmdExit->click();
}

void frmCountyList::EndProgramIfNoWindow()
{
    // A window hidden before it closes does not end the event loop by
    // itself; with no window left the program ends here. Before the event
    // loop runs (the start) nothing is to end: the start reports it.
    if (!anyWindowShowing())
        QCoreApplication::quit();
}

bool frmCountyList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lsvProjects->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A double click arrives as press, release, double click, release. The button and
            // place kept here are thus those of the first click when lsvProjects_DblClick looks at
            // them.
            m_lastButton = mouse->button();
            m_lastPos = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            lsvProjects_DblClick();
            // The event is used up here, so the tree does not handle the double click as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCountyList::lsvProjects_DblClick()
{
    // itemAt expects viewport coordinates, which m_lastPos holds as it was taken from a viewport
    // event. A double click on the empty area below the rows finds no item and opens nothing.
    if (m_lastButton == Qt::LeftButton && m_lsvProjects->itemAt(m_lastPos) && m_cmdOK->isEnabled())
        m_cmdOK->click();
}

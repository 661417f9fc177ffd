/*
 * Takes the main window and its open project down in one pass through Run. The question about an
 * open to-do task comes first and is the one answer that stops the pass. After it, the
 * disconnecting work goes through step, which reports an error at once, and the file and settings
 * work through saving, which notes the failure in m_notKept for one warning near the end. release
 * comes last because the earlier steps still read the project and its file names from the shared
 * ProgramState.
 */
#include "app/MainWindowShutDown.h"

#include "base/sql/ConnectionPooling.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "app/MainPages.h"
#include "app/MainWindowParts.h"
#include "app/MainWindowServices.h"
#include "base/state/ProgramState.h"
#include "base/files/ProjectListFile.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"

#include "platform/db/DatabaseError.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridLayoutFile.h"
#include "platform/system/LocalFiles.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "platform/system/RegistrySettings.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Twips.h"
#include "todotasks/clsToDoTasks.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QTableView>
#include <QWidget>

MainWindowShutDown::MainWindowShutDown(MainWindowParts &window, ProgramState &state,
                                       MainWindowServices &services)
    : m_window(window), m_state(state), m_services(services)
{
}

bool MainWindowShutDown::Run()
{
    // Stays false when the question itself throws: step reports the error and the window closes
    // all the same.
    bool keep = false;
    step([&] { keep = !releaseOpenToDoTask(); });
    if (keep)
        return false;
    saving(QStringLiteral("The window's place, size and settings"), RegistrySettings::FileName(),
           [&] { saveSettings(); });
    // The file name is an argument of saving and is worked out before its try block is entered, so
    // localFiles has to be tested here and not only inside stampProjectList.
    if (m_state.localFiles && m_state.currentProject)
        saving(QStringLiteral("The project list's note of this project"),
               m_state.localFiles->ProjectListFile(), [&] { stampProjectList(); });
    // Told before the link closes: no answer the map owes can come after it.
    step([&] {
        const QString owed = m_services.mapLink->OwedAtClose();
        if (!owed.isEmpty())
            modMessaging::ShowWarning(m_state, owed);
    });
    step([&] { m_services.mapLink->DisconnectFromArcmap(); });
    step([&] { ConnectionPooling::Toggle(m_state, false); });
    m_state.extraTableColumns.clear();
    // Each grid has its own saving call inside this step: a layout that cannot be written is noted
    // for the warning below, while an error in working out the project or file names is reported
    // by step.
    step([&] { saveGridLayouts(); });
    // Told once for every file that could not be kept.
    if (!m_notKept.IsEmpty())
        modMessaging::ShowWarning(m_state, m_notKept.Text());
    release();
    return true;
}

void MainWindowShutDown::step(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.Form_Unload");
    }
}

void MainWindowShutDown::saving(const QString &what, const QString &file, const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        m_notKept.Note(what, file, e);
    }
}

// True lets the shut-down go on. With no task open the user is not asked; a No leaves the task as
// it is, and only a Yes releases it.
bool MainWindowShutDown::releaseOpenToDoTask()
{
    if (!m_state.toDoTasks || !m_state.toDoTasks->TaskIsOpen())
        return true;
    if (!modMessaging::AskYesNo(m_state, "Do you wish to abort the task?", "Quit Task?"))
        return false;
    m_services.toDoTasks->ReleaseTask();
    return true;
}

void MainWindowShutDown::saveSettings()
{
    RegistrySettings settings;
    const QWidget &window = m_window.Window();
    // A maximized (or minimized) window keeps the place and size it had
    // before, and comes back maximized when it was.
    const bool normal =
        !(window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    const QRect inner = normal ? window.geometry() : window.normalGeometry();
    // The stored place is the outer frame's corner, the stored size that of the inner area. With
    // the inner corner at (108, 131) and the frame at (100, 100), the border is (8, 31), and
    // taking it off gives (100, 100). At 15 twips to the pixel, 1500 and 1500 are saved.
    const QPoint frameCorner =
        inner.topLeft() - (window.geometry().topLeft() - window.frameGeometry().topLeft());
    settings.Save("FormLeft", QString::number(qRound(Twips::FromPixelsX(frameCorner.x()))));
    settings.Save("FormTop", QString::number(qRound(Twips::FromPixelsY(frameCorner.y()))));
    settings.Save("FormWidth", QString::number(qRound(Twips::FromPixelsX(inner.width()))));
    settings.Save("FormHeight", QString::number(qRound(Twips::FromPixelsY(inner.height()))));
    settings.Save("FormMaximized", window.isMaximized() ? "1" : "0");
    settings.Save("NextAvailable", m_window.Pages().chkNextAvailable()->isChecked() ? "1" : "0");
}

void MainWindowShutDown::stampProjectList()
{
    if (!m_state.localFiles || !m_state.currentProject)
        return;
    ProjectListFile(m_state.localFiles->ProjectListFile())
        .StampHistory(m_state.currentProject->Name(), QDateTime::currentDateTime());
}

void MainWindowShutDown::saveGridLayouts()
{
    if (!m_state.localFiles || !m_state.currentProject)
        return;
    const QString project = m_state.currentProject->Name();
    const struct {
        QTableView *grid;
        QString file;
        bool removeDefault;
        QString what;
    } grids[] = {
        {m_window.Pages().grdCtParcels(), m_state.localFiles->TaskGridLayoutFile(), true,
         QStringLiteral("The create-task grid's layout")},
        {m_window.Pages().grdMaintenance(), m_state.localFiles->MaintenanceGridLayoutFile(), false,
         QStringLiteral("The maintenance grid's layout")},
    };
    for (const auto &g : grids) {
        // A grid that was not set up from its layout file is not saved back.
        if (GridLayout::LayoutFileName(g.grid) == g.file)
            saving(g.what, g.file, [&] {
                // Capture runs inside the saving call, so a failure to read the grid is noted just
                // as a failure to write the file is.
                GridLayoutFile::StoreProjectLayout(g.file, project, g.removeDefault,
                                                   GridLayout::Capture(g.grid));
            });
    }
}

// The plug-in manager was given the connection at the start, so it goes before the connection
// closes. The project object goes last because it does the closing; without a project the close is
// skipped and the rest is still emptied.
void MainWindowShutDown::release()
{
    m_services.plugInManager.reset();
    m_state.pinGlyphs.reset();
    m_state.tabObjects.clear();
    // No query stays on the connection when it closes.
    ProjectSql(m_state).ForgetKept();
    if (m_state.currentProject)
        m_state.currentProject->CloseConnection();
    m_state.adoConnection.clear();
    m_state.sqlDialect.reset();
    m_state.externalInheritances.clear();
    m_state.currentProject.reset();
}

#pragma once

#include "app/OwnFilesNotKept.h"

#include <QString>

#include <functional>

class MainWindowParts;
struct MainWindowServices;
struct ProgramState;

// The main window's unload (frmStart.Form_Unload): may keep the window for an
// open to-do task; otherwise saves the window settings, stamps the project's
// history line in the project list file, disconnects from the map listener,
// turns connection pooling off, saves the two grid layouts and releases the
// objects of the open project. Each step stands on its own: one that fails is
// reported and the others still run. What could not be saved of the
// program's own files is told once, at the end (OwnFilesNotKept).
class MainWindowShutDown {
public:
    MainWindowShutDown(MainWindowParts &window, ProgramState &state, MainWindowServices &services);

    // False when the user chose to keep the window open.
    bool Run();

private:
    bool releaseOpenToDoTask();
    void saveSettings();
    void stampProjectList();
    void saveGridLayouts();
    void release();
    // Runs one step; an error is reported and the shut-down goes on.
    void step(const std::function<void()> &work);
    // Runs one step that saves what in file; a failure is noted and Run
    // tells it at the end.
    void saving(const QString &what, const QString &file, const std::function<void()> &work);

    MainWindowParts &m_window;
    ProgramState &m_state;
    MainWindowServices &m_services;
    OwnFilesNotKept m_notKept;
};

#pragma once

#include <QString>

#include <functional>

class frmStart;
struct MainWindowServices;
struct ProgramState;

// The main window's unload (frmStart.Form_Unload): may keep the window for an
// open to-do task; otherwise saves the window settings, stamps the project's
// history line in the project list file, disconnects from the map listener,
// turns connection pooling off, saves the two grid layouts and releases the
// objects of the open project. Each step stands on its own: one that fails is
// reported and the others still run.
class MainWindowShutDown {
public:
    MainWindowShutDown(frmStart &window, ProgramState &state, MainWindowServices &services);

    // False when the user chose to keep the window open.
    bool Run();

private:
    bool releaseOpenToDoTask();
    void saveSettings();
    void stampProjectList();
    void saveGridLayouts();
    void release();
    // Runs one step; an error is reported and the shut-down goes on. A full
    // disk is only noted: Run tells it once at the end.
    void step(const std::function<void()> &work);

    frmStart &m_window;
    ProgramState &m_state;
    MainWindowServices &m_services;
    bool m_dataFolderFull = false;
};

#pragma once

#include <QString>

class MainWindowParts;
struct MainWindowServices;
struct ProgramState;

// The main window's start (frmStart.Initialize): sets the names, refuses a
// database that is not set up for the program, reads the configuration and
// lets every subsystem build its part of the window, in a fixed order.
class MainWindowStart {
public:
    MainWindowStart(MainWindowParts &window, ProgramState &state, MainWindowServices &services);

    // True when the window is ready to be shown; false after the user has
    // been told why not.
    bool Run();

    // The refusal of a database that is not set up for the program: the
    // message and whether it is a warning (else an information box); an
    // empty text passes.
    struct Refusal {
        QString text;
        bool warning = false;
    };
    Refusal CheckDatabase() const;

    // Told once as a new clerk starts on a register that may only be read
    // (their user row cannot be added); the window opens all the same.
    static QString ReadOnlyStartText();
    static QString ServerReadOnlyStartText();

private:
    bool runSteps();
    void prepareWindow();
    bool loadConfiguration();
    void buildPages();
    void setParcelGridColumns();
    void setProjectTools();
    void buildSubsystemPages();
    void setParcelCountTools();
    bool recordCurrentUser();
    void fillTaskFilter();
    void setChildCountControls();

    MainWindowParts &m_window;
    ProgramState &m_state;
    MainWindowServices &m_services;
};

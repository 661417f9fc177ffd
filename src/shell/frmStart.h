#pragma once

#include <QMainWindow>

class MainBar;
class MainPages;
class MainStatusBar;
struct ProgramState;

// The main window: a thin shell that owns the pages of the subsystems.
class frmStart : public QMainWindow {
    Q_OBJECT
public:
    explicit frmStart(ProgramState &state, QWidget *parent = nullptr);
    ~frmStart() override;

    // Builds the working window for the open project; false refuses it.
    bool Initialize();

    // The bar with the menus and tool bars ("abrMain"), the working area and
    // the status bar ("sbrMain").
    MainBar &abrMain() const { return *m_bar; }
    MainPages &Pages() const { return *m_pages; }
    MainStatusBar &sbrMain() const { return *m_status; }

private:
    void wireTools();

    ProgramState &m_state;
    MainBar *m_bar = nullptr;
    MainPages *m_pages = nullptr;
    MainStatusBar *m_status = nullptr;
};

#pragma once

#include <QMainWindow>

struct ProgramState;

// The main window: a thin shell that owns the pages of the subsystems.
class frmStart : public QMainWindow {
    Q_OBJECT
public:
    explicit frmStart(ProgramState &state, QWidget *parent = nullptr);

    // Builds the working window for the open project; false refuses it.
    bool Initialize();

private:
    ProgramState &m_state;
};

#include "frmStart.h"

#include "ProgramState.h"

frmStart::frmStart(ProgramState &state, QWidget *parent) : QMainWindow(parent), m_state(state)
{
    setObjectName("frmStart");
}

bool frmStart::Initialize()
{
    return true;
}

/*
 * Assembles the main window from its bar, central pages and status bar. The tools are wired last
 * in the constructor, since that step looks them up in the finished bar.
 */
#include "frmStart.h"

#include "MainBar.h"
#include "MainPages.h"
#include "MainStatusBar.h"
#include "ProgramState.h"
#include "Twips.h"

#include <QAction>

frmStart::frmStart(ProgramState &state, QWidget *parent) : QMainWindow(parent), m_state(state)
{
    setObjectName("frmStart");
    m_bar = new MainBar(this);
    m_pages = new MainPages(this);
    setCentralWidget(m_pages->Central());
    m_status = new MainStatusBar(this);
    setStatusBar(m_status);
    m_status->SetPanelPicture(5, "ArcOff");
    resize(Twips::ToPixelsX(13170), Twips::ToPixelsY(9300));
    wireTools();
}

frmStart::~frmStart() = default;

void frmStart::wireTools()
{
    // Tools whose commands are not wired yet stay disabled.
    for (const QString &name : m_bar->ToolNames())
        if (name.startsWith("btn"))
            m_bar->Tool(name)->setEnabled(false);
    // Has to follow the loop, which has just disabled these two along with the other "btn" tools.
    m_bar->Tool("btnParcelCount")->setEnabled(true);
    m_bar->Tool("btnExit")->setEnabled(true);
    connect(m_bar->Tool("btnExit"), &QAction::triggered, this, &QWidget::close);
}

bool frmStart::Initialize()
{
    return true;
}

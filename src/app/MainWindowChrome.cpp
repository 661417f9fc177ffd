/*
 * Passes the subsystems' calls on to the status bar, the tools and the caption, and sends pop-up
 * menus and page changes through two replaceable functions. It holds references and pointers
 * without owning them, so the window, the bars and the caption must outlive it. An unknown tool
 * name is ignored, or reads as unchecked.
 */
#include "app/MainWindowChrome.h"

#include "app/MainBar.h"
#include "app/MainStatusBar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

// The default pop-up blocks until the menu closes and returns the chosen action, or nullptr when
// nothing was chosen.
MainWindowChrome::MainWindowChrome(QWidget &window, MainBar &bar, MainStatusBar &status, QLabel *caption)
    : m_window(window), m_bar(bar), m_status(status), m_caption(caption),
      m_popup([](QMenu &menu, const QPoint &at) { return menu.exec(at); })
{
}

void MainWindowChrome::SetPanelText(int panel, const QString &text)
{
    m_status.SetPanelText(panel, text);
}

void MainWindowChrome::SetPassingPanelText(int panel, const QString &text)
{
    m_status.SetPassingPanelText(panel, text);
}

void MainWindowChrome::ClearPassingPanelTexts()
{
    m_status.ClearPassingTexts();
}

void MainWindowChrome::SetPanelPicture(int panel, const QString &key)
{
    m_status.SetPanelPicture(panel, key);
}

void MainWindowChrome::SetToolEnabled(const QString &name, bool enabled)
{
    if (QAction *tool = m_bar.Tool(name))
        tool->setEnabled(enabled);
}

bool MainWindowChrome::ToolChecked(const QString &name) const
{
    const QAction *tool = m_bar.Tool(name);
    return tool && tool->isChecked();
}

void MainWindowChrome::SetCardsCaption(const QString &caption)
{
    if (m_caption)
        m_caption->setText(caption);
}

QAction *MainWindowChrome::ShowPopupMenu(QMenu &menu, const QPoint &globalPos)
{
    return m_popup(menu, globalPos);
}

void MainWindowChrome::ActivateMainTab(int index)
{
    // Until SetActivateMainTab has supplied a function, the request is dropped.
    if (m_activate)
        m_activate(index);
}

void MainWindowChrome::FocusParcelGrid()
{
    // The grid is looked up by object name at each call, so renaming it would silently end the
    // focus change.
    if (auto *cards = m_window.findChild<QWidget *>("dgCards"))
        cards->setFocus();
}

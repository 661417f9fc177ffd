#pragma once

#include <QString>

class QAction;
class QMenu;
class QPoint;
class QWidget;

// What a subsystem may ask of the main window: the panels of its status bar,
// the states of its tools, the caption over the parcel grid, the showing of a
// pop-up menu and the activation of a right-hand page. The main window
// implements it; the composition root hands it to the subsystems, which
// never see the window itself.
class MainChrome {
public:
    virtual ~MainChrome() = default;

    // The status bar "sbrMain", panels counted from 1.
    virtual void SetPanelText(int panel, const QString &text) = 0;
    // A text that tells what a command came to: it stands until the
    // selection next changes (ClearPassingPanelTexts), as a command's
    // progress text in panel 3 does.
    virtual void SetPassingPanelText(int panel, const QString &text) = 0;
    virtual void ClearPassingPanelTexts() = 0;
    virtual void SetPanelPicture(int panel, const QString &key) = 0;
    // A tool of "abrMain" by name; an unknown tool is neither set nor checked.
    virtual void SetToolEnabled(const QString &name, bool enabled) = 0;
    virtual bool ToolChecked(const QString &name) const = 0;
    // The caption over the parcel grid "dgCards".
    virtual void SetCardsCaption(const QString &caption) = 0;
    // Shows a pop-up menu at a point of the screen and returns the chosen
    // item, nullptr when it was dismissed.
    virtual QAction *ShowPopupMenu(QMenu &menu, const QPoint &globalPos) = 0;
    // Binds or refreshes the right-hand page at the index.
    virtual void ActivateMainTab(int index) = 0;
    // The window that owns the subsystems' dialogs.
    virtual QWidget *DialogParent() const = 0;
    // Gives the parcel grid "dgCards" the keyboard focus.
    virtual void FocusParcelGrid() = 0;
};

#pragma once

#include "base/services/MainChrome.h"

#include <functional>

class MainBar;
class MainStatusBar;
class QLabel;

// The main window's chrome as the subsystems reach it: the status bar, the
// tools of the menu and tool bars and the caption over the parcel grid. The
// pop-up menu and the page activation go to the window's own procedures.
class MainWindowChrome : public MainChrome {
public:
    using PopupMenu = std::function<QAction *(QMenu &menu, const QPoint &globalPos)>;

    // caption may be nullptr (no parcel grid); popup defaults to the menu's
    // own exec().
    MainWindowChrome(QWidget &window, MainBar &bar, MainStatusBar &status, QLabel *caption = nullptr);

    void SetPopupMenu(PopupMenu popup) { m_popup = std::move(popup); }
    void SetActivateMainTab(std::function<void(int)> activate) { m_activate = std::move(activate); }

    void SetPanelText(int panel, const QString &text) override;
    void SetPassingPanelText(int panel, const QString &text) override;
    void ClearPassingPanelTexts() override;
    void SetPanelPicture(int panel, const QString &key) override;
    void SetToolEnabled(const QString &name, bool enabled) override;
    bool ToolChecked(const QString &name) const override;
    void SetCardsCaption(const QString &caption) override;
    QAction *ShowPopupMenu(QMenu &menu, const QPoint &globalPos) override;
    void ActivateMainTab(int index) override;
    QWidget *DialogParent() const override { return &m_window; }
    void FocusParcelGrid() override;

private:
    QWidget &m_window;
    MainBar &m_bar;
    MainStatusBar &m_status;
    QLabel *m_caption;
    PopupMenu m_popup;
    std::function<void(int)> m_activate;
};

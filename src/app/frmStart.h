#pragma once

#include "app/MainWindowParts.h"
#include "app/MainWindowServices.h"
#include "base/grid/ParcelGridColumn.h"
#include "app/ToolCommands.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;

class MainBar;
class MainChrome;
class MainPages;
class MainStatusBar;
class MainWindowChrome;
struct ProgramState;

// The main window: a thin shell that owns the pages of the subsystems. Its
// start, page switches and shut-down call the subsystems through their
// services.
class frmStart : public QMainWindow, public MainWindowParts {
    Q_OBJECT
public:
    // The composition root makes the services not given. Runs the load
    // event.
    explicit frmStart(ProgramState &state, QWidget *parent = nullptr);
    frmStart(ProgramState &state, MainWindowServices services, QWidget *parent = nullptr);
    ~frmStart() override;

    // Builds the working window for the open project; false refuses it.
    bool Initialize();
    // The load event: connection pooling on, place and size from the settings.
    void Form_Load();
    // The unload event; cancel keeps the window open.
    void Form_Unload(bool &cancel);
    // True while a task commit runs or a map command waits for the listener;
    // no tool command starts and the window does not close meanwhile.
    bool WritingCommandRunning() const;
    // True while a read beside the window is awaited: the open folder's
    // count or the task viewer's (their answers not yet shown).
    bool ReadsPending() const;
    // While a command holds the register, every other command of the window
    // is disabled: the pages, the menus and the tool bars; they come back as
    // they were when it ends.
    void HoldCommands(bool held);
    // The menu and tool bars' click: dispatches the tool's command.
    void abrMain_ToolClick(const QString &name);
    // Binds or refreshes the right-hand page at that index.
    void ActivateMainTab(int index);

    QWidget &Window() override { return *this; }
    MainBar &abrMain() const override { return *m_bar; }
    MainPages &Pages() const override { return *m_pages; }
    MainStatusBar &sbrMain() const { return *m_status; }
    MainWindowServices &Services() { return m_services; }
    // What the subsystems may ask of the window.
    MainChrome &Chrome() const;

    clsPlugInManager *PlugInManager() const { return m_services.plugInManager.get(); }

    // The parcel grid's columns as the start laid them out.
    const QList<ParcelGridColumn> &ParcelGridColumnList() const { return m_cardColumns; }
    void SetParcelGridColumns(const QList<ParcelGridColumn> &columns) override;

    // The last mouse button pressed on the right-hand tab control (1 left,
    // 2 right).
    void SetLastMouseButton(int button) { m_lastMouseButton = button; }
    // The pop-up menu shown at a point of the screen, returning the chosen
    // item (nullptr when dismissed); tests replace it.
    using PopupMenu = std::function<QAction *(QMenu &menu, const QPoint &globalPos)>;
    void SetPopupMenu(PopupMenu popup) { m_popupMenu = std::move(popup); }
    // Change Project's start dialog, shown once the window has closed; the
    // dialog that opens the window sets it.
    using StartDialog = std::function<void()>;
    void SetStartDialog(StartDialog show) { m_startDialog = std::move(show); }
    void tabPlugIns_MouseUp(const QPoint &pos);
    // The point-class list's selection: records the chosen point class.
    void cboPointClassTypes_Click(int index);

    // What reading the Setup table does to the pages.
    void BuildToDoTaskGrid() override;
    void PointClassTypesChanged() override;
    void ShowMaintenanceView(long defaultView) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // While a command holds the register: drops the clerk's input to this window.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A window closed maximized is maximized as it is first shown.
    void showEvent(QShowEvent *event) override;

private:
    bool isMaintenancePage(int index) const;
    void buildFrame();
    void wireTools();
    ToolCommands::Targets toolTargets();
    void wirePages();
    // The selection hub's activation of the shown page, once the create-task
    // page has heard whether a re-read of the parcel grid ran it.
    void followSelection(int index);
    void applyPlacement();
    void placePointClassList();

    ProgramState &m_state;
    // Made with the frame; the services refer to it, so it outlives them.
    std::unique_ptr<MainWindowChrome> m_chrome;
    MainWindowServices m_services;
    MainBar *m_bar = nullptr;
    MainPages *m_pages = nullptr;
    MainStatusBar *m_status = nullptr;
    std::unique_ptr<ToolCommands> m_commands;
    QList<ParcelGridColumn> m_cardColumns;
    PopupMenu m_popupMenu;
    StartDialog m_startDialog;
    int m_lastMouseButton = 0;
    // The page of tabPlugIns last activated (-1: none yet).
    int m_pageShown = -1;
    bool m_unloaded = false;
    QList<QPointer<QWidget>> m_heldParts;
    bool m_inputHeld = false;
    bool m_openMaximized = false;
};

#include "app/frmStart.h"

#include "platform/system/ErrorNumbers.h"
#include "base/sql/ConnectionPooling.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/MainStatusBar.h"
#include "app/MainWindowChrome.h"
#include "app/MainWindowShutDown.h"
#include "app/MainWindowStart.h"
#include "platform/db/StandbyWait.h"
#include "base/grid/ParcelGridHeadings.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterHold.h"
#include "app/ToolCommands.h"
#include "app/WindowPlacement.h"
#include "base/errors/modMessaging.h"
#include "base/text/modUtilities.h"

#include "platform/linking/LinkingModel.h"
#include "platform/system/ProductInfo.h"
#include "platform/ui/Prompter.h"
#include "platform/system/RegistrySettings.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Twips.h"
#include "maplink/PointClassTypes.h"
#include "outside/clsLinkedView.h"
#include "parcels/SelectionToolRules.h"
#include "reports/clsReport.h"
#include "reports/clsReportCAMAXRef.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QUrl>

namespace {

// Commits a cell edit in progress: the editor hands its value to the model
// when it loses the focus.
void commitPendingEdit(QTableView *grid)
{
    // Cell editors stand on the grid's viewport.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != grid->viewport() && grid->viewport()->isAncestorOf(focus))
        focus->clearFocus();
}

QSizeF twipsOf(const QSize &pixels)
{
    return {Twips::FromPixelsX(pixels.width()), Twips::FromPixelsY(pixels.height())};
}

} // namespace

frmStart::frmStart(ProgramState &state, QWidget *parent) : frmStart(state, MainWindowServices(), parent) {}

frmStart::frmStart(ProgramState &state, MainWindowServices services, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_services(std::move(services))
{
    setObjectName("frmStart");
    m_popupMenu = [](QMenu &menu, const QPoint &at) { return menu.exec(at); };
    buildFrame();
    // The services work on the frame's controls.
    m_services.Compose(m_state, *m_chrome, *m_pages);
    connect(m_state.registerHold.get(), &RegisterHold::HoldChanged, this,
            [this](bool held) { HoldCommands(held); });
    Form_Load();
}

frmStart::~frmStart()
{
    StandbyWait::ClearTeller(this);
}

MainChrome &frmStart::Chrome() const
{
    return *m_chrome;
}

void frmStart::buildFrame()
{
    m_bar = new MainBar(this);
    m_pages = new MainPages(this);
    setCentralWidget(m_pages->Central());
    m_status = new MainStatusBar(this);
    setStatusBar(m_status);
    m_status->SetPanelPicture(5, "ArcOff");
    m_chrome = std::make_unique<MainWindowChrome>(*this, *m_bar, *m_status, m_pages->cardsCaption());
    m_chrome->SetPopupMenu([this](QMenu &menu, const QPoint &at) { return m_popupMenu(menu, at); });
    m_chrome->SetActivateMainTab([this](int index) { followSelection(index); });
    wireTools();
    wirePages();
}

void frmStart::wireTools()
{
    // Until a project's start sets them, the parcel tools wait for a
    // selection and Disconnect for a connection.
    for (const QString &name : SelectionToolRules::ToolNames())
        m_bar->Tool(name)->setEnabled(false);
    m_bar->Tool("btnDisconnect")->setEnabled(false);
    m_commands = std::make_unique<ToolCommands>(m_state, *m_bar, m_services.Peers(), toolTargets());
    connect(m_bar, &MainBar::ToolClick, this, [this](const QString &name) { abrMain_ToolClick(name); });
}

void frmStart::abrMain_ToolClick(const QString &name)
{
    m_commands->abrMain_ToolClick(name);
}

ToolCommands::Targets frmStart::toolTargets()
{
    ToolCommands::Targets t;
    t.busy = [this] { return WritingCommandRunning(); };
    t.closeMainWindow = [this] { return close(); };
    t.quitProgram = [] { QCoreApplication::quit(); };
    t.showStartDialog = [this] {
        if (const StartDialog show = m_startDialog)
            show();
    };
    t.showReport = [this](const ToolCommands::ReportRequest &request) {
        std::shared_ptr<clsReport> report = request.camaCrossReference
                                                ? std::make_shared<clsReportCAMAXRef>(m_state.tabObjects)
                                                : std::make_shared<clsReport>();
        report->rptDisplay = request.display;
        report->rptName = request.name;
        report->rptSettingTabs = request.settingTabs;
        report->rptFile = request.file;
        m_services.reports->ShowReportBuilder(report, QString());
    };
    t.openHelpFile = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    t.showAbout = [this] {
        m_state.prompter->showMessage(MessageIcon::Information, "About " + m_state.productTitle,
                                      m_state.productTitle + "\nVersion " + m_state.productVersion + "\n\n" +
                                          ProductInfo::LegalNotice());
    };
    t.setStatusText = [this](int panel, const QString &text) { m_status->SetPanelText(panel, text); };
    return t;
}

void frmStart::wirePages()
{
    TabControl *tabs = m_pages->tabPlugIns();
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
        if (index < 0)
            return;
        // Values typed on the maintenance page the clerk keeps there keep
        // the page in front; while the question stands the page shows them.
        // Its other view keeps them as they are, also while the toggle hides
        // the view in front before showing the other.
        if (m_pageShown >= 0 && isMaintenancePage(m_pageShown) && tabs->TabVisible(m_pageShown) &&
            !isMaintenancePage(index) && m_services.maintenance) {
            const auto putInFront = [tabs](int page) {
                const QSignalBlocker quiet(tabs);
                tabs->setCurrentIndex(page);
            };
            putInFront(m_pageShown);
            if (!m_services.maintenance->MayLeavePage())
                return;
            putInFront(index);
        }
        m_pageShown = index;
        ActivateMainTab(index);
    });
    connect(tabs, &TabControl::TabMouseDown, this, [this, tabs](int button, const QPoint &pos) {
        m_lastMouseButton = button;
        // A left click on the page in front reads it again: a page that could
        // not be read (the register was busy) comes up on the clerk's next click.
        if (const int index = tabs->TabAtPoint(pos); button == 1 && index >= 0 && index == tabs->CurrTab())
            ActivateMainTab(index);
    });
    connect(tabs, &TabControl::TabMouseUp, this, [this](int, const QPoint &pos) { tabPlugIns_MouseUp(pos); });
    connect(m_pages->cboPointClassTypes(), &QComboBox::currentIndexChanged, this,
            [this](int index) { cboPointClassTypes_Click(index); });
    // The task viewer's filter re-reads the task viewer.
    connect(m_pages->cboTaskFilter(), &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_services.taskCommit->UpdateTaskTabGrid(m_pages->tabToC()->CurrTab(), true);
    });
    // Entering the task viewer page re-reads it.
    connect(m_pages->tabToC(), &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            m_services.taskCommit->UpdateTaskTabGrid(1, false);
    });
    // So does a left click on it while it is in front.
    connect(m_pages->tabToC(), &TabControl::TabMouseDown, this, [this](int button, const QPoint &pos) {
        TabControl *toc = m_pages->tabToC();
        if (button == 1 && toc->CurrTab() == 1 && toc->TabAtPoint(pos) == 1)
            m_services.taskCommit->UpdateTaskTabGrid(1, false);
    });
}

bool frmStart::Initialize()
{
    // A save kept on the register's server whose standby did not confirm it
    // within the lock wait is told while the window is open.
    StandbyWait::SetTeller(this, [this](const QString &text) { modMessaging::ShowWarning(m_state, text); });
    return MainWindowStart(*this, m_state, m_services).Run();
}

void frmStart::Form_Load()
{
    try {
        ConnectionPooling::Toggle(m_state, true);
        applyPlacement();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "frmStart.Form_Load", {.form = ErrorBoundary::Form::Short});
    }
}

void frmStart::applyPlacement()
{
    RegistrySettings settings;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSizeF screenTwips = twipsOf(screen->size());
    const QSizeF desktopTwips = twipsOf(screen->virtualSize());
    WindowPlacement p = WindowPlacement::Restore(
        [&](const QString &key, const QString &def) { return settings.Get(key, def); }, screenTwips);
    auto apply = [this](const WindowPlacement &w) {
        resize(Twips::ToPixelsX(w.width), Twips::ToPixelsY(w.height));
        move(Twips::ToPixelsX(w.left), Twips::ToPixelsY(w.top));
    };
    apply(p);
    bool ok = false;
    const int next = settings.Get("NextAvailable", "1").trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(ErrorNumber::Text(ErrorNumber::TypeMismatch).toStdString());
    m_pages->chkNextAvailable()->setCheckState(next == 0 ? Qt::Unchecked
                                                         : (next == 2 ? Qt::PartiallyChecked : Qt::Checked));
    p.KeepOnDesktop(screenTwips, desktopTwips);
    apply(p);
    // The sizes in twips were laid out for another font: the window is never
    // smaller than its contents, and it opens whole within the free area of
    // the screen it starts on (its title bar and frame included).
    const QPoint middle(Twips::ToPixelsX(p.left + p.width / 2), Twips::ToPixelsY(p.top + p.height / 2));
    const QScreen *on = QGuiApplication::screenAt(middle);
    const QRect available = (on ? on : screen)->availableGeometry();
    // Before the window is first shown its frame is not known: a title bar's
    // height stands in for it.
    const QRect framed = frameGeometry(), bare = geometry();
    QMargins frame(bare.left() - framed.left(), bare.top() - framed.top(), framed.right() - bare.right(),
                   framed.bottom() - bare.bottom());
    if (frame.isNull())
        frame = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    // The stored place is the frame's (the shut-down saves the frame's
    // corner), the stored size the window's inside.
    const QRect wanted(QPoint(Twips::ToPixelsX(p.left), Twips::ToPixelsY(p.top)), size().grownBy(frame));
    const QRect outer = WindowPlacement::OnScreen(wanted, minimumSizeHint().grownBy(frame), available);
    const QRect inner = outer.marginsRemoved(frame);
    resize(inner.size());
    move(outer.topLeft());
    // A window closed maximized opens maximized, over the place above (which
    // it takes again when the clerk restores it): maximized once it is shown,
    // so that the window system keeps that place as its normal one.
    m_openMaximized = settings.Get("FormMaximized", "0").trimmed() == QLatin1String("1");
}

void frmStart::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_openMaximized && !event->spontaneous()) {
        m_openMaximized = false;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void frmStart::Form_Unload(bool &cancel)
{
    cancel = !MainWindowShutDown(*this, m_state, m_services).Run();
}

bool frmStart::ReadsPending() const
{
    return (m_services.parcels && m_services.parcels->ReadsPending()) ||
           (m_services.toDoTasks && m_services.toDoTasks->ReadsPending());
}

bool frmStart::WritingCommandRunning() const
{
    return m_state.registerHold->IsHeld() ||
           (m_services.taskCommit && m_services.taskCommit->CommitRunning()) ||
           (m_services.mapLink && m_services.mapLink->WaitRunning());
}

void frmStart::HoldCommands(bool held)
{
    if (held) {
        // Every page, its menus and page switches, the menu bar and the tool
        // bars wait; what was disabled already stays so afterwards.
        QList<QWidget *> parts{centralWidget(), static_cast<QWidget *>(menuBar())};
        for (QToolBar *bar : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
            parts << bar;
        for (QWidget *part : parts) {
            if (part && part->isEnabled()) {
                part->setEnabled(false);
                m_heldParts << part;
            }
        }
        // A page's own mouse handlers (event filters on its grids) see input
        // a disabled widget refuses: the clerk's input to this window is
        // dropped before it reaches them.
        if (!m_inputHeld) {
            qApp->installEventFilter(this);
            m_inputHeld = true;
        }
        return;
    }
    if (m_inputHeld) {
        qApp->removeEventFilter(this);
        m_inputHeld = false;
    }
    for (const QPointer<QWidget> &part : std::as_const(m_heldParts))
        if (part)
            part->setEnabled(true);
    m_heldParts.clear();
}

bool frmStart::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_inputHeld)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::Shortcut: {
        // Input to this window only: a dialog the command shows meanwhile
        // is answered as ever.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget ? widget->window() == this : event->type() == QEvent::Shortcut)
            return true;
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmStart::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    // A commit or a map command waiting for the listener goes on after its
    // wait: the window stays until it ends.
    if (WritingCommandRunning()) {
        event->ignore();
        return;
    }
    if (m_services.maintenance && !m_services.maintenance->MayLeavePage()) {
        event->ignore();
        return;
    }
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    m_unloaded = true;
    event->accept();
}

void frmStart::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placePointClassList();
    commitPendingEdit(m_pages->grdMaintenance());
    commitPendingEdit(m_pages->grdCtParcels());
}

void frmStart::placePointClassList()
{
    // The point-class list keeps its left edge 3360 twips left of the
    // window's right edge.
    QComboBox *classes = m_pages->cboPointClassTypes();
    const int offset = Twips::ToPixelsX(3360);
    if (!classes->isHidden() && width() > offset)
        classes->move(width() - offset, classes->y());
}

void frmStart::SetParcelGridColumns(const QList<ParcelGridColumn> &columns)
{
    m_cardColumns = columns;
    if (!m_services.parcels->SetGridColumns(columns))
        ParcelGridHeadings::ShowEmpty(*m_pages->dgCards(), columns);
}

bool frmStart::isMaintenancePage(int index) const
{
    const QString key = m_pages->tabPlugIns()->TabKey(index);
    return key == "MaintenanceGridTab" || key == "MaintenanceControlsTab";
}

void frmStart::ActivateMainTab(int index)
{
    // A page's work does not start inside another command's wait; the page
    // binds when it is next shown.
    if (m_state.registerHold->HolderAway())
        return;
    const QString key = m_pages->tabPlugIns()->TabKey(index);
    MainWindowServices &s = m_services;
    if (key == "MaintenanceGridTab") {
        s.maintenance->BindMaintenanceGrid();
    } else if (key == "MaintenanceControlsTab") {
        s.maintenance->BindMaintenanceControls();
    } else if (key == "GenealogyTab") {
        if (m_state.genealogyTabNeedsBind)
            s.genealogy->BindGenealogyTab();
    } else if (key == "TaskEditorTab") {
        // An opened to-do task keeps its rows, attachments, date and time
        // until it is committed or given back; the page is rebuilt from the
        // selection after that. Every other page in step with the clerk's
        // choice stays as it is through a re-read of the parcel grid (a
        // command, a map reply, Refresh, a link queue's end), hidden or
        // shown meanwhile, and reads its parcels again; so does a stored
        // task or a composed one whose parcels the clerk selected again. It
        // is built anew where the clerk chose other parcels, or after a
        // commit.
        const bool toDoOpen = s.toDoTasks && s.toDoTasks->TaskIsOpen();
        if (m_state.taskEditorTabNeedsBind && !toDoOpen &&
            s.taskEditing->ReadSelectedParcelsAgain(m_state.parcelsReadInPlace))
            m_state.taskEditorTabNeedsBind = false;
        const bool storedTaskKept =
            s.taskEditing->HoldsStoredTaskOfSelection() || s.taskEditing->HoldsComposedTaskOfSelection();
        if (m_state.taskEditorTabNeedsBind && !toDoOpen && !storedTaskKept) {
            // Choosing the first mode again rebuilds the page from the
            // selection and gives it its default task type (the mode's
            // click); a page without a mode to choose is built here. Neither
            // is done twice.
            QComboBox *mode = m_pages->cboCtTaskMode();
            if (!mode || mode->count() == 0 || mode->signalsBlocked())
                s.taskEditing->BindTaskEditorGrid();
            const quint64 typesSet = s.taskEditing->InitialTaskTypesSet();
            if (mode) {
                mode->setCurrentIndex(-1);
                mode->setCurrentIndex(0);
            }
            if (s.taskEditing->InitialTaskTypesSet() == typesSet)
                s.taskEditing->SetInitialTaskType();
        }
    } else if (key == "LaunchUrlTab") {
        s.outsideData->UpdateLaunchURLTab(index);
    } else if (key == "ToDoTab") {
        s.toDoTasks->RefreshToDoGrid();
    } else if (key.contains("LinkedViewTab")) {
        if (clsLinkedView *view = clsLinkedView::AtTab(m_state.tabObjects, index))
            view->RefreshDatasource();
    }
}

void frmStart::followSelection(int index)
{
    // The grid names what it read while the hub follows its re-read; the
    // selection is then the clerk's, as far as it is still shown.
    if (m_services.taskEditing)
        m_services.taskEditing->SelectionFollowed(m_state.parcelsReadWhole ||
                                                  !m_state.parcelsReadInPlace.isEmpty());
    ActivateMainTab(index);
}

void frmStart::tabPlugIns_MouseUp(const QPoint &pos)
{
    if (m_lastMouseButton != 2)
        return;
    try {
        const int index = m_pages->tabPlugIns()->TabAtPoint(pos);
        if (index != 0 && index != 1)
            return;
        QMenu menu(this);
        menu.setObjectName("mnuMaintenanceView");
        QAction *toggle =
            menu.addAction(index == 0 ? "Show Maintenance Controls View" : "Show Maintenance Grid View");
        toggle->setObjectName("mnuToggleView");
        if (m_popupMenu(menu, m_pages->tabPlugIns()->mapToGlobal(pos)) == toggle)
            m_services.maintenance->mnuToggleView_Click(toggle->text());
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.tabPlugIns_MouseUp");
    }
}

void frmStart::BuildToDoTaskGrid()
{
    m_services.toDoTasks->BuildToDoTaskGrid();
    // A to-do table that cannot be read leaves the page hidden.
    if (!m_services.toDoTasks->IsToDoGridBound())
        return;
    TabControl *tabs = m_pages->tabPlugIns();
    const int page = tabs->TabOfWindow(m_pages->grdToDo());
    if (page != -1)
        tabs->SetTabVisible(page, true);
}

void frmStart::PointClassTypesChanged()
{
    QComboBox *combo = m_pages->cboPointClassTypes();
    const PointClassTypes *types = m_state.pointClassTypes.get();
    const QSignalBlocker quiet(combo);
    combo->clear();
    if (!types) {
        combo->hide();
        return;
    }
    for (int i = 0; i < types->Count(); ++i)
        combo->addItem(types->item(i).text, qlonglong(types->item(i).code));
    combo->setCurrentIndex(types->ListIndex());
    combo->setEnabled(types->Enabled());
    combo->setVisible(types->Visible());
    modUtilities::SetComboDropWidth(combo);
    combo->raise();
    placePointClassList();
}

void frmStart::cboPointClassTypes_Click(int index)
{
    if (!m_state.pointClassTypes)
        return;
    static const LinkingModel none;
    const LinkingModel &model = m_state.linkingModel ? *m_state.linkingModel : none;
    m_state.pointClassTypes->Select(index, model, m_state.pointClassKind, m_state.pointClassCode);
}

void frmStart::ShowMaintenanceView(long defaultView)
{
    TabControl *tabs = m_pages->tabPlugIns();
    const int shown = defaultView == 0 ? 1 : 0;
    tabs->SetTabVisible(shown, true);
    tabs->SetTabVisible(1 - shown, false);
    tabs->SetCurrTab(shown);
}

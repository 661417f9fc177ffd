/*
 * Builds the main window's menus and tool bars from one table of tools and reports clicks through
 * a single signal. The constructor first makes an action for each table row and files it by name,
 * then the menus and bars fetch those actions by the same names, so the order of the three steps
 * matters. Because menus and bars share the map, a state set on an action shows wherever it
 * stands. Other code looks up actions, menus and bars by name and listens to ToolClick.
 */
#include "app/MainBar.h"

#include "platform/ui/ImageList.h"

#include <QAction>
#include <QSignalBlocker>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// One row of the table below; name is the key in m_tools, the object name, the picture's key and
// the argument of ToolClick, so changing it affects all four.
struct ToolSpec {
    const char *name;
    const char *caption;
    const char *hint; // empty: none
    // A checkable tool shows a state that a click alone does not change; see addTool.
    bool checkable;
};

// Design captions and hints of the tools.
const ToolSpec kTools[] = {
    {"btnConnect", "Connect To ArcMap", "Connect To ArcMap", false},
    {"btnDisconnect", "Disconnect From ArcMap", "Disconnect From ArcMap", false},
    {"btnChangeProject", "Change Project...", "", false},
    {"btnExit", "Exit", "Exits program", false},
    {"btnFilterBar", "Filter Bar", "Filter Bar", true},
    {"btnRefresh", "Refresh", "Refresh", false},
    {"btnCrossRef", "Cross Reference", "", false},
    {"btnCrossRefNoHeader", "Cross Reference (No Header)", "", false},
    {"btnCamaCrossRef", "Cama Cross Reference", "", false},
    {"btnUnlinkedParcels", "Unlinked Parcels", "", false},
    {"btnParcelCountMin", "<Min>", "", false},
    {"btnParcelCountMax", "<Max>", "", false},
    {"btnGenealogy", "Genealogy", "", false},
    {"btnIntegration", "Integration", "", true},
    {"btnHelp", "Marrowby Help", "", false},
    {"btnAbout", "About DO Zavaravazirov", "", false},
    {"btnFind", "Find", "Find", false},
    {"btnRetire", "Retire", "Retire Parcel", false},
    {"btnUnRetire", "Unretire", "Unretire Parcel", false},
    {"btnDelete", "Delete Unknown", "Delete Parcel", false},
    {"btnIncrement", "Increment The Next Parcel In This Folder", "Increment The Next Parcel In This Folder",
     false},
    {"btnLink", "Link", "Link Parcels", false},
    {"btnSnakeLink", "Link By Snake", "Link Parcels By Snake", false},
    {"btnRemoveLink", "Remove Parcel(s) From The Map", "Unlink Parcels From Map", false},
    {"btnLocate", "Locate Linked Records", "Locate Selected Parcels", false},
    {"btnLocateHistory", "Locate Historical Records", "Locate Historic Parcels", false},
    {"btnSelect", "Select A Parcel On The Map", "Select A Parcel On The Map", false},
};

} // namespace

MainBar::MainBar(QMainWindow *window) : QObject(window)
{
    setObjectName("abrMain");
    // This must run before the menus and bars are built: Tool gives nullptr for a name not yet
    // filed.
    for (const ToolSpec &t : kTools)
        addTool(t.name, t.caption, t.hint, t.checkable);
    buildMenus(window);
    buildBars(window);
}

QAction *MainBar::addTool(const QString &name, const QString &caption, const QString &hint, bool checkable)
{
    // The bar is the action's parent and deletes it; menus and tool bars only show it.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setCheckable(checkable);
    // Menu commands without a picture of their own show none.
    if (ImageList::HasKey(name))
        action->setIcon(ImageList::Icon(name));
    // Without a hint Qt makes the tool tip from the caption.
    if (!hint.isEmpty())
        action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, action, name](bool checked) {
        // A check tool's state is its command's to set: the click itself
        // leaves it as it was.
        if (action->isCheckable()) {
            // Qt flips a check tool before it sends triggered, so !checked is the state before the
            // click. Clicking an unchecked Filter Bar arrives with checked true and is set back to
            // false. The blocker keeps this step from sending a toggled signal of its own.
            const QSignalBlocker quiet(action);
            action->setChecked(!checked);
        }
        // Sent after the state is restored, so a listener sees the old state and can set the new
        // one without it being undone here.
        emit ToolClick(name);
    });
    // A second tool of the same name would take the first one's place in the map.
    m_tools.insert(name, action);
    return action;
}

// A named separator is filed with the tools so that Tool can find it, for example to hide it; one
// with an empty name cannot be looked up. The menu owns the separator.
QAction *MainBar::addSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    if (!name.isEmpty()) {
        separator->setObjectName(name);
        m_tools.insert(name, separator);
    }
    return separator;
}

void MainBar::buildMenus(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    bar->setObjectName("mnuMain");
    // Makes a top-level menu and files it under its name for Band. Menus appear in the order of
    // these calls.
    auto menu = [&](const QString &name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(name);
        m_bands.insert(name, m);
        return m;
    };

    QMenu *file = menu("mnuFile", "&File");
    file->addAction(Tool("btnConnect"));
    file->addAction(Tool("btnDisconnect"));
    addSeparator(file, "miFspacer1");
    file->addAction(Tool("btnChangeProject"));
    addSeparator(file, "miFspacer2");
    file->addAction(Tool("btnExit"));

    QMenu *view = menu("mnuView", "&View");
    view->addAction(Tool("btnFilterBar"));
    view->addAction(Tool("btnRefresh"));

    QMenu *reports = menu("mnuReports", "&Reports");
    for (const char *name : {"btnCrossRef", "btnCrossRefNoHeader", "btnCamaCrossRef", "btnUnlinkedParcels"})
        reports->addAction(Tool(name));
    // A submenu has two entries: the menu itself is filed as a band, and the action that opens it
    // is filed as a tool, so it can be disabled or renamed like the others. That action does not
    // come from addTool, so it sends no ToolClick.
    QMenu *count = reports->addMenu("Parcel Count");
    count->setObjectName("mnuParcelCount");
    count->menuAction()->setObjectName("btnParcelCount");
    m_bands.insert("mnuParcelCount", count);
    m_tools.insert("btnParcelCount", count->menuAction());
    count->addAction(Tool("btnParcelCountMin"));
    count->addAction(Tool("btnParcelCountMax"));
    reports->addAction(Tool("btnGenealogy"));

    QMenu *tools = menu("mnuTools", "&Tools");
    tools->addAction(Tool("btnIntegration"));

    QMenu *help = menu("mnuHelp", "&Help");
    help->addAction(Tool("btnHelp"));
    addSeparator(help, QString());
    help->addAction(Tool("btnAbout"));
}

void MainBar::buildBars(QMainWindow *window)
{
    // Builds one fixed bar from a list of tool names, left to right. An empty name stands for a
    // separator, which is not filed: "btnFind", "", "btnRetire" gives Find, a line, then Retire.
    auto bar = [&](const QString &name, const QString &caption, const QList<const char *> &tools) {
        QToolBar *b = window->addToolBar(caption);
        b->setObjectName(name);
        b->setMovable(false);
        b->setFloatable(false);
        b->setIconSize(QSize(16, 16));
        for (const char *tool : tools) {
            if (QString(tool).isEmpty())
                b->addSeparator();
            else
                b->addAction(Tool(tool));
        }
        m_bars.insert(name, b);
    };
    // These names must match rows of kTools exactly, as the lookup is case-sensitive.
    bar("barMaster", "Master", {"btnFind", "", "btnRetire", "btnUnRetire", "btnDelete", "", "btnIncrement"});
    bar("barLinking", "Linking",
        {"btnLink", "btnSnakeLink", "btnRemoveLink", "", "btnLocate", "btnLocateHistory", "", "btnSelect"});
}

QAction *MainBar::Tool(const QString &name) const
{
    return m_tools.value(name, nullptr);
}

QMenu *MainBar::Band(const QString &name) const
{
    return m_bands.value(name, nullptr);
}

QToolBar *MainBar::Bar(const QString &name) const
{
    return m_bars.value(name, nullptr);
}

// Holds the named separators and "btnParcelCount" as well as the table's tools. The names come
// from a hash, so their order is arbitrary and must not be relied on.
QStringList MainBar::ToolNames() const
{
    return m_tools.keys();
}

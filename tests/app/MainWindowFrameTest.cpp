// The main window's frame: the names, order and captions of its bars, tools,
// pages and status panels.
#include "WindowSettled.h"

#include "app/MainBar.h"
#include "app/MainPages.h"
#include "app/MainStatusBar.h"
#include "base/state/ProgramState.h"
#include "platform/ui/TabControl.h"
#include "app/frmStart.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Lists a widget's actions in order by object name. A separator without a name is written as "-",
// while one with a name is listed under it, so named spacers can be checked individually.
QStringList actionNames(const QWidget *w)
{
    QStringList names;
    for (const QAction *a : w->actions())
        names << (a->isSeparator() && a->objectName().isEmpty() ? "-" : a->objectName());
    return names;
}

} // namespace

TEST(MainWindowFrame, MenusAndBarsHoldTheirToolsInOrder)
{
    ProgramState state;
    frmStart w(state);
    MainBar &bar = w.abrMain();
    EXPECT_EQ(w.menuBar()->objectName(), "mnuMain");
    QStringList captions;
    for (const QAction *a : w.menuBar()->actions())
        captions << a->text();
    // The ampersands are part of the action's text and mark the shortcut letters, so a changed
    // shortcut fails here as well.
    EXPECT_EQ(captions, QStringList({"&File", "&View", "&Reports", "&Tools", "&Help"}));

    // There are six bands but only five menu captions above: the parcel count band is looked up by
    // name and is not an entry of the menu bar.
    const struct {
        const char *band;
        QStringList tools;
    } bands[] = {
        {"mnuFile",
         {"btnConnect", "btnDisconnect", "miFspacer1", "btnChangeProject", "miFspacer2", "btnExit"}},
        {"mnuView", {"btnFilterBar", "btnRefresh"}},
        {"mnuReports",
         {"btnCrossRef", "btnCrossRefNoHeader", "btnCamaCrossRef", "btnUnlinkedParcels", "btnParcelCount",
          "btnGenealogy"}},
        {"mnuParcelCount", {"btnParcelCountMin", "btnParcelCountMax"}},
        {"mnuTools", {"btnIntegration"}},
        {"mnuHelp", {"btnHelp", "-", "btnAbout"}},
    };
    for (const auto &b : bands) {
        // Stops the test before the next line would use a missing band.
        ASSERT_NE(bar.Band(b.band), nullptr) << b.band;
        // The full list is compared, so a tool that was added, dropped or moved shows up, and the
        // band's name is printed with the failure.
        EXPECT_EQ(actionNames(bar.Band(b.band)), b.tools) << b.band;
    }
    EXPECT_EQ(actionNames(bar.Bar("barMaster")),
              QStringList({"btnFind", "-", "btnRetire", "btnUnRetire", "btnDelete", "-", "btnIncrement"}));
    EXPECT_EQ(actionNames(bar.Bar("barLinking")),
              QStringList({"btnLink", "btnSnakeLink", "btnRemoveLink", "-", "btnLocate", "btnLocateHistory",
                           "-", "btnSelect"}));
    EXPECT_EQ(bar.Tool("btnIncrement")->text(), "Increment The Next Parcel In This Folder");
    EXPECT_EQ(bar.Tool("btnRemoveLink")->toolTip(), "Unlink Parcels From Map");
    // These two tools act as switches and must be able to stay pressed.
    EXPECT_TRUE(bar.Tool("btnFilterBar")->isCheckable());
    EXPECT_TRUE(bar.Tool("btnIntegration")->isCheckable());
}

TEST(MainWindowFrame, RightHandPagesHaveTheirKeysAndCaptions)
{
    ProgramState state;
    frmStart w(state);
    TabControl *tabs = w.Pages().tabPlugIns();
    // The position in this list is the page's index. Other code and tests count on it, for example
    // on 4 for the task editor and 7 for the launch page.
    const QStringList keys = {"MaintenanceGridTab", "MaintenanceControlsTab", "GenealogyTab", "ToDoTab",
                              "TaskEditorTab",      "LinkedViewTab0",         "SwapTableTab", "LaunchUrlTab"};
    const QStringList captions = {
        "&Maintenance Grid View", "&Maintenance Controls View", "&Genealogy",     "To &Do",
        "&Task Editor",           "Base Linked View Tab",       "Swap Table Tab", "&Launch URL"};
    // A wrong number of pages ends the test here, before the loop asks for pages by index.
    ASSERT_EQ(tabs->NumTabs(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(tabs->TabKey(i), keys[i]);
        EXPECT_EQ(tabs->TabCaption(i), captions[i]);
        // Checks the way back as well: the key read at an index must lead to that same index,
        // which a duplicated key would break.
        EXPECT_EQ(tabs->IndexOfKey(keys[i]), i);
    }
    // Finds the page that holds a control. The to-do grid is on page 3 and the children box on
    // page 4, while the card grid belongs to no right-hand page and gives -1.
    EXPECT_EQ(tabs->TabOfWindow(w.Pages().grdToDo()), 3);
    EXPECT_EQ(tabs->TabOfWindow(w.Pages().txtCtAddChildren()), 4);
    EXPECT_EQ(tabs->TabOfWindow(w.Pages().dgCards()), -1);

    TabControl *left = w.Pages().tabToC();
    ASSERT_EQ(left->NumTabs(), 2);
    EXPECT_EQ(left->TabCaption(0), "&Folders");
    EXPECT_EQ(left->TabCaption(1), "&Task Viewer");
}

TEST(MainWindowFrame, EveryNamedControlIsThere)
{
    ProgramState state;
    frmStart w(state);
    // The lookup is by object name through all levels of the window and accepts any widget class,
    // so a control may change its type or its parent but not its name.
    for (const char *name : {"tabToC",
                             "trvCard",
                             "cboTaskFilter",
                             "grdTasks",
                             "dgCards",
                             "tabPlugIns",
                             "grdMaintenance",
                             "trvGenealogy",
                             "grdToDo",
                             "grdCtParcels",
                             "cboCtTaskTypes",
                             "cboCtTaskMode",
                             "cboAttachmentTypes",
                             "fraCtSelectChildren",
                             "cmdCtAddNewChild",
                             "chkNextAvailable",
                             "cboCtParcelType",
                             "lblCtParcelType",
                             "txtCtAddChildren",
                             "txtCtStartFrom",
                             "elastLaunchURL",
                             "cmdLaunchURL",
                             "cboPointClassTypes",
                             "sbrMain"})
        EXPECT_NE(w.findChild<QWidget *>(name), nullptr) << name;
    // The web page's browser is made when it first loads an address.
    EXPECT_EQ(w.findChild<QWidget *>("webLaunchURL"), nullptr);
    // The point-class list waits hidden and disabled for the Setup table.
    const QWidget *classes = w.findChild<QWidget *>("cboPointClassTypes");
    EXPECT_EQ(classes->toolTip(), "Non-Centroid (Secondary Parcels)");
    EXPECT_FALSE(classes->isEnabled());
    // The window is never shown in this test, so isVisible would be false for every control.
    // isHidden is true only for a child that was itself hidden.
    EXPECT_TRUE(classes->isHidden());
}

TEST(MainWindowFrame, StatusBarPanelsKeepTextsAndPictures)
{
    ProgramState state;
    frmStart w(state);
    MainStatusBar &bar = w.sbrMain();
    // The picture that panel 5 has from the start, before anything sets it.
    EXPECT_EQ(bar.PanelPicture(5), "ArcOff");
    bar.SetPanelText(3, "Opening Folder...");
    bar.SetPanelPicture(2, "cardgridselection");
    EXPECT_EQ(bar.PanelText(3), "Opening Folder...");
    EXPECT_EQ(bar.PanelPicture(2), "cardgridselection");
    // Writing to a panel number out of range is ignored, and reading it back gives an empty text
    // instead of failing.
    bar.SetPanelText(9, "nowhere"); // a panel that does not exist changes nothing
    EXPECT_EQ(bar.PanelText(9), "");
}

TEST(MainWindowFrame, ShowsOnScreen)
{
    ProgramState state;
    frmStart w(state);
    w.show();
    // The window has to be settled on screen before the grab; otherwise the picture could show an
    // unfinished layout.
    ASSERT_TRUE(WindowSettled(w));
    const QPixmap shot = w.grab();
    // Catches a window whose layout has collapsed; the exact width is left open.
    EXPECT_GT(shot.width(), 600);
    // The picture is written only when this variable names a folder, so an ordinary run leaves no
    // files behind.
    const QString out = qEnvironmentVariable("MARROWBY_TEST_OUTPUT");
    if (!out.isEmpty()) {
        // Creates the folder with any missing parents, since saving a pixmap does not create
        // folders.
        QDir().mkpath(out);
        EXPECT_TRUE(shot.save(out + "/main-window-frame.png"));
    }
}

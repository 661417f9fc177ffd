// The connection as the main window shows it, through the news the
// composition root wires to its chrome.

#include "ListenerHarness.h"
#include "QtPrinters.h"
#include "BareProgramState.h"

#include "platform/linking/LinkingModel.h"
#include "maplink/MapLink.h"
#include "maplink/MapLinkService.h"
#include "app/MainBar.h"
#include "app/MapLinkWiring.h"
#include "app/MainPages.h"
#include "app/MainStatusBar.h"
#include "base/state/ProgramState.h"
#include "app/frmStart.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

// Follows connection changes from the link through the service's news to the status bar, the tools
// and the cards caption of a real main window, in three steps: connect, version reply, disconnect.
TEST(MapLinkMainWindow, ShowsTheConnectionInTheStatusBarToolsAndCaption)
{
    BareProgramState bare;
    ProgramState &state = bare.state;
    state.linkingModel = std::make_shared<LinkingModel>();
    state.linkingModel->setModel(4);
    ListenerHarness harness;
    frmStart window(state);
    MapLinkService service(state, window.Chrome(), {});
    // Wired before the connection is made, because news sent earlier would not reach the window.
    MapLinkWiring::Connect(service.News(), window.Chrome(), {});
    MapLink &link = service.Link();

    link.ConnectToArcmap();
    ASSERT_TRUE(link.IsConnected());
    EXPECT_EQ(window.sbrMain().PanelPicture(5), "ArcOn");
    EXPECT_FALSE(window.abrMain().Tool("btnConnect")->isEnabled());
    EXPECT_TRUE(window.abrMain().Tool("btnDisconnect")->isEnabled());
    EXPECT_EQ(window.Pages().cardsCaption()->text(), "Linking Model: Parcel Fabric Polygon");

    // Hands the reply straight to the link, with no listener involved. The part after the comma,
    // Parcels.Edit, is the version that both the status bar and the caption then show.
    link.ProcessDataArrival("version,Parcels.Edit");
    EXPECT_EQ(window.sbrMain().PanelText(4), "Geodatabase Type: SDE - Parcel(s) Version: Parcels.Edit");
    EXPECT_EQ(window.Pages().cardsCaption()->text(),
              "Linking Model: Parcel Fabric Polygon    |    Geodatabase Type: SDE - Parcel(s) Version: "
              "Parcels.Edit");

    link.DisconnectFromArcmap();
    EXPECT_EQ(window.sbrMain().PanelPicture(5), "ArcOff");
    EXPECT_TRUE(window.abrMain().Tool("btnConnect")->isEnabled());
    EXPECT_FALSE(window.abrMain().Tool("btnDisconnect")->isEnabled());
    // The not-connected text takes the place of the version instead of being added after it, while
    // the model's name stays in front.
    EXPECT_EQ(window.Pages().cardsCaption()->text(),
              "Linking Model: Parcel Fabric Polygon    |    Geodatabase "
              "Type: Not Connected To Marrowby Administrator Listener");
}

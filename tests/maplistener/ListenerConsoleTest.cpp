/*
 * Drives a MapListener through typed console lines and reads the result from its map and mode.
 * Execute handles one line and returns text, which is the help when the line is not understood;
 * ExecuteFile takes a stream line by line and reports the first bad line through its error
 * argument.
 */
#include "ListenerConsole.h"
#include "MapListener.h"
#include "QtPrinters.h"

#include <QTextStream>

#include <gtest/gtest.h>

TEST(ListenerConsole, TypedCommandsPlayTheMap)
{
    MapListener listener;
    ListenerConsole console(listener);
    console.Execute("edit off");
    console.Execute("version Parcels.Edit");
    console.Execute("draw A-1 55 1");
    console.Execute("link 5");
    console.Execute("historical 9");
    console.Execute("mode stall");
    console.Execute("holdpins A-1,A-2");
    const ListenerMap &map = listener.Map();
    EXPECT_FALSE(map.editing);
    EXPECT_EQ(map.version, "Parcels.Edit");
    ASSERT_EQ(map.drawn.size(), 1);
    EXPECT_EQ(map.drawn[0].pin, "A-1");
    EXPECT_EQ(map.drawn[0].featureId, 55);
    EXPECT_EQ(map.drawn[0].parcelType, 1);
    EXPECT_TRUE(map.IsLinked(5));
    EXPECT_TRUE(map.historical.contains(9));
    EXPECT_EQ(listener.GetMode(), MapListener::Mode::Stall);
    // holdpins fills the same selection that ids use; the flag is what marks the entries as pins.
    EXPECT_EQ(map.selection, (QStringList{"A-1", "A-2"}));
    EXPECT_TRUE(map.selectionIsPins);
    EXPECT_EQ(console.Execute("state"),
              "edit session off; version Parcels.Edit; linked 5; historical 9; drawn 1\n");
    EXPECT_EQ(console.Execute("nonsense"), ListenerConsole::Help());
    EXPECT_EQ(console.Execute("mode sideways"), ListenerConsole::Help());
}

TEST(ListenerConsole, AMapFileSetsUpTheMapAndStopsAtALineThatIsNoCommand)
{
    MapListener listener;
    ListenerConsole console(listener);
    // Comments, blank lines and extra spaces are accepted.
    QString text = "# the map of a project\n\nlink 12\n  link   14  \nhistorical 40\nedit off\n";
    QTextStream in(&text);
    QString error;
    ASSERT_TRUE(console.ExecuteFile(in, error)) << error.toStdString();
    EXPECT_TRUE(listener.Map().IsLinked(12));
    EXPECT_TRUE(listener.Map().IsLinked(14));
    EXPECT_TRUE(listener.Map().historical.contains(40));
    EXPECT_FALSE(listener.Map().editing);

    // The file is not applied as a whole: link 3 ran before the bad line and stays, link 4 is
    // never reached. Lines are counted from 1.
    QString bad = "link 3\nlink\nlink 4\n";
    QTextStream badIn(&bad);
    EXPECT_FALSE(console.ExecuteFile(badIn, error));
    EXPECT_EQ(error, "line 2 is no listener command: link");
    EXPECT_TRUE(listener.Map().IsLinked(3));
    EXPECT_FALSE(listener.Map().IsLinked(4));
}

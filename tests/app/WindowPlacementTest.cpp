// Where the main window comes back when it is loaded: the stored place and
// size, kept on the desktop.
#include "app/WindowPlacement.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Checks placement arithmetic without opening a window. The restore helper runs stored settings
// through Restore and then KeepOnDesktop, in twips at 15 to the pixel, so 1920 by 1080 becomes
// 28800 by 16200. OnScreen is tested apart from that, on pixel rectangles that include the title
// bar.
const QSizeF kScreen(28800, 16200); // 1920 by 1080 pixels
const QSizeF kDesktop(28800, 16200);

// The map plays the settings store: a missing key yields the default that Restore passes in. The
// desktop defaults to the size of the screen, as with a single monitor.
WindowPlacement restore(const QMap<QString, QString> &stored, const QSizeF &desktop = kDesktop)
{
    WindowPlacement p = WindowPlacement::Restore(
        [&](const QString &key, const QString &def) { return stored.value(key, def); }, kScreen);
    p.KeepOnDesktop(kScreen, desktop);
    return p;
}

} // namespace

TEST(WindowPlacement, FirstStartIsCentredAtTheDesignSize)
{
    const WindowPlacement p = restore({});
    EXPECT_EQ(p.width, 13170);
    EXPECT_EQ(p.height, 9300);
    // (28800 - 13170) / 2 is 7815 across, and the next line gives 3450 down.
    EXPECT_EQ(p.left, (28800 - 13170) / 2.0);
    EXPECT_EQ(p.top, (16200 - 9300) / 2.0);
}

TEST(WindowPlacement, SettingsOffTheDesktopComeBackOnTheScreen)
{
    // Each direction is corrected by itself: a left of 40000 becomes (28800 - 9000) / 2 = 9900
    // while the top stays at 450. A negative place goes to 0 and is not centred.
    const struct {
        const char *what;
        QMap<QString, QString> stored;
        double left, top, width, height;
    } cases[] = {
        {"as stored",
         {{"FormLeft", "300"}, {"FormTop", "450"}, {"FormWidth", "9000"}, {"FormHeight", "6000"}},
         300,
         450,
         9000,
         6000},
        {"left beyond the desktop: centred across",
         {{"FormLeft", "40000"}, {"FormTop", "450"}, {"FormWidth", "9000"}, {"FormHeight", "6000"}},
         (28800 - 9000) / 2.0,
         450,
         9000,
         6000},
        {"top beyond the desktop: centred down",
         {{"FormLeft", "300"}, {"FormTop", "20000"}, {"FormWidth", "9000"}, {"FormHeight", "6000"}},
         300,
         (16200 - 6000) / 2.0,
         9000,
         6000},
        {"negative place: to the corner",
         {{"FormLeft", "-500"}, {"FormTop", "-90"}, {"FormWidth", "9000"}, {"FormHeight", "6000"}},
         0,
         0,
         9000,
         6000},
        {"wider and taller than the desktop: the screen's size",
         {{"FormLeft", "0"}, {"FormTop", "0"}, {"FormWidth", "40000"}, {"FormHeight", "30000"}},
         0,
         0,
         28800,
         16200},
    };
    for (const auto &c : cases) {
        const WindowPlacement p = restore(c.stored);
        EXPECT_EQ(p.left, c.left) << c.what;
        EXPECT_EQ(p.top, c.top) << c.what;
        EXPECT_EQ(p.width, c.width) << c.what;
        EXPECT_EQ(p.height, c.height) << c.what;
    }
}

TEST(WindowPlacement, AStoredValueThatIsNoNumberIsAnError)
{
    // Only a missing key falls back to its default; a text that cannot be read as a number throws.
    EXPECT_THROW(restore({{"FormWidth", "wide"}}), std::invalid_argument);
}

TEST(WindowPlacement, TheWindowOpensWholeOnTheScreenItStartsOn)
{
    // The first size (13170 by 9300 twips) with a title bar, on the screens
    // of small offices, a desktop panel taking 40 pixels.
    const QRect first(244, 54, 878, 650);
    // The expected places follow from raising the size to the least size, cutting it to the free
    // area and then moving the window inside. Grown to 960 wide, a window at 500 would end at
    // 1460, past 1366, so its left becomes 1366 - 960 = 406. On the second screen a height of 650
    // in 860 moves the top from 400 to 210. A window 900 tall is cut to 728 and starts at 0.
    const struct {
        const char *what;
        QRect wanted;
        QSize least;
        QRect available;
        QRect expected;
    } cases[] = {
        {"fits as it is", first, QSize(700, 500), QRect(0, 0, 1366, 728), first},
        {"grown to its contents", first, QSize(960, 530), QRect(0, 0, 1366, 728), QRect(244, 54, 960, 650)},
        {"grown past the right edge moves left", QRect(500, 54, 878, 650), QSize(960, 530),
         QRect(0, 0, 1366, 728), QRect(406, 54, 960, 650)},
        {"taller than the free area", QRect(100, 100, 1200, 900), QSize(700, 500), QRect(0, 0, 1366, 728),
         QRect(100, 0, 1200, 728)},
        {"1440 by 900", first, QSize(960, 530), QRect(0, 0, 1440, 860), QRect(244, 54, 960, 650)},
        {"a second screen to the right", QRect(2100, 200, 878, 650), QSize(700, 500),
         QRect(1920, 0, 1440, 860), QRect(2100, 200, 878, 650)},
        {"off the second screen's bottom", QRect(2100, 400, 878, 650), QSize(700, 500),
         QRect(1920, 0, 1440, 860), QRect(2100, 210, 878, 650)},
        {"larger than the whole screen", QRect(-50, -20, 2000, 1200), QSize(700, 500), QRect(0, 0, 1366, 728),
         QRect(0, 0, 1366, 728)},
    };
    // The free area need not start at zero: the second screen begins at 1920, and a window already
    // inside it keeps its left of 2100.
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlacement::OnScreen(c.wanted, c.least, c.available), c.expected) << c.what;
}

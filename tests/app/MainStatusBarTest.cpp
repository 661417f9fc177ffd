// The status bar's panels: a new text or picture repaints its panel and
// moves nothing else; a text wider than its panel widens the panel once.
#include "HangGuard.h"
#include "app/MainStatusBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// Counts the events of each type that a set of widgets receive.
class EventCount : public QObject {
public:
    std::map<QObject *, std::map<QEvent::Type, int>> seen;
    void watch(QObject *o) { o->installEventFilter(this); }
    int of(QObject *o, QEvent::Type type) { return seen[o][type]; }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        ++seen[o][e->type()];
        return false;
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QWidget *panel(MainStatusBar &bar, int n)
{
    return bar.findChild<QWidget *>(QStringLiteral("sbrMainPanel%1").arg(n));
}

class MainStatusBarTest : public ::testing::Test {
protected:
    MainStatusBarTest()
    {
        bar = new MainStatusBar(&window);
        window.setStatusBar(bar);
        window.resize(1200, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, HangGuardMs));
        settle();
    }

    QMainWindow window;
    MainStatusBar *bar = nullptr;
};

} // namespace

TEST_F(MainStatusBarTest, ATextThatFitsRepaintsItsPanelAlone)
{
    bar->SetPanelText(1, "Sample County, 1000000");
    bar->SetPanelPicture(1, "world");
    bar->SetPanelPicture(2, "cardgridselection");
    bar->SetPanelText(2, "1");
    settle();
    QList<QRect> before;
    for (int n = 1; n <= MainStatusBar::PanelCount; ++n)
        before << panel(*bar, n)->geometry();

    EventCount events;
    events.watch(bar);
    events.watch(&window);
    for (int n = 1; n <= MainStatusBar::PanelCount; ++n)
        events.watch(panel(*bar, n));
    // A folder click's texts: the status message comes and goes, the
    // folder, its count and the selection's count change.
    bar->SetPanelText(3, "Opening Folder...");
    bar->SetPanelText(1, "Block 001, 10000");
    bar->SetPanelPicture(1, "opened");
    bar->SetPanelText(2, "25");
    bar->SetPanelText(3, QString());
    settle();

    for (int n = 1; n <= MainStatusBar::PanelCount; ++n)
        EXPECT_EQ(panel(*bar, n)->geometry(), before[n - 1]) << n;
    EXPECT_EQ(events.of(bar, QEvent::LayoutRequest), 0);
    EXPECT_EQ(events.of(&window, QEvent::LayoutRequest), 0);
    EXPECT_EQ(events.of(bar, QEvent::Paint), 1); // the frames round the changed panels
    EXPECT_EQ(events.of(panel(*bar, 1), QEvent::Paint), 1);
    EXPECT_EQ(events.of(panel(*bar, 4), QEvent::Paint), 0);
    EXPECT_EQ(bar->PanelText(1), "Block 001, 10000");
    EXPECT_EQ(bar->PanelPicture(1), "opened");
    EXPECT_EQ(bar->PanelText(3), "");
}

TEST_F(MainStatusBarTest, ALongerTextWidensItsPanelToShowWhole)
{
    QWidget *mapLink = panel(*bar, 4);
    const int was = mapLink->width();
    const QString text = "Geodatabase Type: SDE - Parcel(s) Version: Parcels.Edit - a long version name";
    bar->SetPanelText(4, text);
    settle();
    EXPECT_GT(mapLink->width(), was);
    EXPECT_GE(mapLink->width(), mapLink->fontMetrics().horizontalAdvance(text));
    // A shorter text keeps the room: nothing moves.
    const QRect wide = mapLink->geometry();
    bar->SetPanelText(4, "Connected");
    settle();
    EXPECT_EQ(mapLink->geometry(), wide);
}

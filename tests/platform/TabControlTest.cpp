// The tab control: a new caption lays out the tab strip alone and leaves the
// pages where they are, unpainted.
#include "HangGuard.h"
#include "platform/ui/TabControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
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

} // namespace

TEST(TabControl, ANewCaptionMovesOnlyTheTabStrip)
{
    TabControl tabs;
    auto *folders = new QWidget;
    tabs.AddPage(folders, "FoldersTab", "&Folders");
    tabs.AddPage(new QWidget, "TaskViewerTab", "&Task Viewer");
    tabs.resize(400, 500);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs, HangGuardMs));
    settle();
    const QRect page = folders->geometry();
    const int tabWidth = tabs.findChild<QTabBar *>()->tabRect(1).width();
    PaintCount count;
    folders->installEventFilter(&count);

    tabs.SetTabCaption(1, "&Task Viewer (1000000)");
    settle();
    EXPECT_EQ(tabs.TabCaption(1), "&Task Viewer (1000000)");
    EXPECT_GT(tabs.findChild<QTabBar *>()->tabRect(1).width(), tabWidth);
    EXPECT_EQ(folders->geometry(), page);
    EXPECT_EQ(count.paints, 0);

    // The same caption again, or a shorter one: still only the strip.
    tabs.SetTabCaption(1, "&Task Viewer (1000000)");
    tabs.SetTabCaption(1, "&Task Viewer");
    settle();
    EXPECT_EQ(tabs.findChild<QTabBar *>()->tabRect(1).width(), tabWidth);
    EXPECT_EQ(count.paints, 0);
    // A caption of a tab that does not exist changes nothing.
    tabs.SetTabCaption(5, "nowhere");
    EXPECT_EQ(tabs.NumTabs(), 2);
}

// A control that keeps room for its widest caption is as wide at least as
// with that caption on, whatever caption shorter than it the tab shows; a
// wider one still shows whole.
TEST(TabControl, AReservedCaptionKeepsTheLeastWidth)
{
    TabControl tabs;
    // As the folder pane's: every caption whole, no scroll buttons.
    tabs.tabBar()->setUsesScrollButtons(false);
    tabs.AddPage(new QWidget, "FoldersTab", "&Folders");
    tabs.AddPage(new QWidget, "TaskViewerTab", "&Task Viewer (000000)");
    const int widest = tabs.minimumSizeHint().width();
    tabs.SetTabCaption(1, "&Task Viewer");
    ASSERT_LT(tabs.minimumSizeHint().width(), widest);

    tabs.ReserveCaption(1, "&Task Viewer (000000)");
    EXPECT_EQ(tabs.TabCaption(1), "&Task Viewer");
    for (const char *caption :
         {"&Task Viewer", "&Task Viewer (7)", "&Task Viewer (1234)", "&Task Viewer (999999)"}) {
        tabs.SetTabCaption(1, caption);
        EXPECT_EQ(tabs.minimumSizeHint().width(), widest) << caption;
    }
    tabs.SetTabCaption(1, "&Task Viewer (10000000)");
    EXPECT_GT(tabs.minimumSizeHint().width(), widest);
}

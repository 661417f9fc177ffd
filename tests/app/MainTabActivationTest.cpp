// The right-hand pages: what each page does when it becomes the shown page,
// and the pop-up that switches between the two maintenance views.
#include "FakeServices.h"

#include "app/MainPages.h"
#include "base/services/MainChrome.h"
#include "base/state/ProgramState.h"
#include "app/frmStart.h"

#include "platform/ui/TabControl.h"
#include "outside/clsLinkedView.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Logs its refresh together with its caption, so a test with several views can tell which one was
// refreshed. The tab index ties it to a page.
class FakeLinkedView : public clsLinkedView {
public:
    FakeLinkedView(CallLog &log, int tab, const QString &caption) : m_log(log), m_tab(tab), m_caption(caption)
    {
    }
    int TabIndex() const override { return m_tab; }
    QString Caption() const override { return m_caption; }
    QString ParentField() const override { return "PIN"; }
    bool HasRelatedRecord(const QString &) override { return false; }
    void RefreshDatasource() override { m_log.calls << "RefreshDatasource " + m_caption; }
    bool IsReadable() const override { return true; }
    void GetRecordCount(long &count, QString &) override { count = 0; }

private:
    CallLog &m_log;
    int m_tab;
    QString m_caption;
};

// The window is declared last and so destroyed first, while the state and the log it works with
// still exist.
struct PagesFixture : ::testing::Test {
    ProgramState state;
    FakeServices fakes;
    std::unique_ptr<frmStart> window;

    void SetUp() override { window = std::make_unique<frmStart>(state, fakes.Make()); }

    // Goes through the key so that tests do not depend on page numbers. A failed assertion leaves
    // only this helper, not the test that called it.
    void activate(const QString &key)
    {
        const int index = window->Pages().tabPlugIns()->IndexOfKey(key);
        ASSERT_GE(index, 0) << key.toStdString();
        window->ActivateMainTab(index);
    }
};

} // namespace

TEST_F(PagesFixture, EachPageBindsWhatItShows)
{
    // The launch page's entry also carries its index: it is the last of eight pages counted from
    // 0, hence 7.
    const struct {
        const char *key;
        QString call;
    } pages[] = {
        {"MaintenanceGridTab", "BindMaintenanceGrid"},
        {"MaintenanceControlsTab", "BindMaintenanceControls"},
        {"ToDoTab", "RefreshToDoGrid"},
        {"LaunchUrlTab", "UpdateLaunchURLTab 7"},
    };
    for (const auto &p : pages) {
        fakes.log.calls.clear();
        activate(p.key);
        // The whole log is compared, so a page that binds anything beyond its own call fails too.
        EXPECT_EQ(fakes.log.calls, QStringList({p.call})) << p.key;
    }
    fakes.log.calls.clear();
    activate("SwapTableTab");
    EXPECT_TRUE(fakes.log.calls.isEmpty());
}

TEST_F(PagesFixture, GenealogyRebuildsOnEveryActivationTaskEditorOnlyAfterAChange)
{
    activate("GenealogyTab");
    EXPECT_EQ(fakes.log.count("BindGenealogyTab"), 0); // nothing set the flag yet
    // Activating the page does not clear this flag, which is why both activations below bind and
    // the count is 2.
    state.genealogyTabNeedsBind = true;
    activate("GenealogyTab");
    activate("GenealogyTab");
    EXPECT_EQ(fakes.log.count("BindGenealogyTab"), 2);

    // The fake page does not touch the flag by itself. The hook clears it during the first
    // binding, so the second activation finds nothing to do and the count stays at 1.
    fakes.taskEditing->onBind = [this] { state.taskEditorTabNeedsBind = false; };
    state.taskEditorTabNeedsBind = true;
    activate("TaskEditorTab");
    activate("TaskEditorTab");
    EXPECT_EQ(fakes.log.count("BindTaskEditorGrid"), 1);
    const int bind = int(fakes.log.calls.indexOf("BindTaskEditorGrid"));
    // Taking two entries from the position of the binding shows that the initial task type is set
    // directly after it.
    EXPECT_EQ(fakes.log.calls.mid(bind, 2), QStringList({"BindTaskEditorGrid", "SetInitialTaskType"}));

    // A stored task held for the same selection stays through a refresh's
    // mark; the mark waits for the page to let the task go.
    fakes.log.calls.clear();
    fakes.taskEditing->holdsStoredTask = true;
    state.taskEditorTabNeedsBind = true;
    activate("TaskEditorTab");
    EXPECT_EQ(fakes.log.count("BindTaskEditorGrid"), 0);
    // The flag must survive the skipped binding, because it is what makes the next activation bind
    // once the task is let go.
    EXPECT_TRUE(state.taskEditorTabNeedsBind);
    fakes.taskEditing->holdsStoredTask = false;
    activate("TaskEditorTab");
    EXPECT_EQ(fakes.log.count("BindTaskEditorGrid"), 1);
}

// The hub's activation tells the create-task page, shown or not, whether a
// re-read of the parcel grid ran it; a page switch tells it nothing. A page
// that stays through the activation is not built, and the mark is cleared.
TEST_F(PagesFixture, TheHubTellsTheCreateTaskPageWhetherARereadRanItAndAPageThatStaysIsNotBuilt)
{
    const int editor = window->Pages().tabPlugIns()->IndexOfKey("TaskEditorTab");
    const int genealogy = window->Pages().tabPlugIns()->IndexOfKey("GenealogyTab");
    // A re-read counts as such when the whole grid was read or when any single parcels were. No
    // flag and an empty set give false; no flag and parcel 9 give true.
    const struct {
        bool whole;
        QSet<long> inPlace;
        bool reRead;
    } runs[] = {{false, {}, false}, {true, {}, true}, {true, {5, 6}, true}, {false, {9}, true}};
    for (const auto &run : runs) {
        state.parcelsReadWhole = run.whole;
        state.parcelsReadInPlace = run.inPlace;
        fakes.taskEditing->followed.clear();
        // This goes through the chrome, which is the hub's way in, and shows the genealogy page,
        // so the create-task page is told even while another page is in front.
        window->Chrome().ActivateMainTab(genealogy);
        EXPECT_EQ(fakes.taskEditing->followed, QList<bool>{run.reRead});
    }
    state.parcelsReadWhole = false;
    state.parcelsReadInPlace = {9};
    fakes.taskEditing->followed.clear();
    fakes.taskEditing->readAgain.clear();
    fakes.log.calls.clear();
    // Makes the fake answer that its page stays, which takes the place of a binding.
    fakes.taskEditing->keepsPage = true;
    state.taskEditorTabNeedsBind = true;
    // Called on the window itself this is a plain page switch, so nothing is added to the followed
    // list.
    window->ActivateMainTab(editor);
    EXPECT_TRUE(fakes.taskEditing->followed.isEmpty());
    // One question was asked, and it carried exactly the parcels marked as read in place.
    EXPECT_EQ(fakes.taskEditing->readAgain, QList<QSet<long>>{QSet<long>{9}});
    // Here the mark is cleared without a binding, unlike a held stored task, which leaves it set.
    EXPECT_FALSE(state.taskEditorTabNeedsBind);
    EXPECT_EQ(fakes.log.count("BindTaskEditorGrid"), 0);
    EXPECT_EQ(fakes.log.count("SetInitialTaskType"), 0);
}

TEST_F(PagesFixture, ALinkedViewPageRefreshesOnlyItsOwnView)
{
    // Index 5 is the built-in linked-view page; 8 is the first free index after the window's eight
    // pages.
    state.tabObjects.append(std::make_shared<FakeLinkedView>(fakes.log, 5, "Assessor"));
    state.tabObjects.append(std::make_shared<FakeLinkedView>(fakes.log, 8, "Deeds"));
    TabControl *tabs = window->Pages().tabPlugIns();
    const int added = tabs->AddPage(new QWidget, "LinkedViewTab1", "Deeds");
    // The second view was given tab 8 in advance, so the rest means nothing if the page landed
    // elsewhere.
    ASSERT_EQ(added, 8);
    fakes.log.calls.clear();
    window->ActivateMainTab(8);
    EXPECT_EQ(fakes.log.calls, QStringList({"RefreshDatasource Deeds"}));

    // A linked-view page that no view carries does nothing.
    state.tabObjects.removeLast();
    // With the Deeds view gone, page 8 still exists but no view claims its index, and the Assessor
    // view on 5 must not step in.
    fakes.log.calls.clear();
    window->ActivateMainTab(8);
    EXPECT_TRUE(fakes.log.calls.isEmpty());
}

TEST_F(PagesFixture, ARightClickOnAMaintenanceTabOffersTheOtherView)
{
    QStringList offered;
    // Takes the place of the menu on screen: it notes the first entry and returns it as the user's
    // choice, so the test does not wait for a click.
    window->SetPopupMenu([&](QMenu &menu, const QPoint &) -> QAction * {
        offered << menu.actions().value(0)->text();
        return menu.actions().value(0);
    });
    TabControl *tabs = window->Pages().tabPlugIns();
    window->show();
    // The mouse-up handler receives only a position, so the button has to be set beforehand. The
    // centre of the tab is translated from the tab bar's coordinates to those of the tab control.
    auto clickOn = [&](int index, int button) {
        window->SetLastMouseButton(button);
        window->tabPlugIns_MouseUp(tabs->tabBar()->mapTo(tabs, tabs->tabBar()->tabRect(index).center()));
    };
    clickOn(0, 2);
    clickOn(1, 2);
    clickOn(2, 2); // genealogy: no menu
    clickOn(0, 1); // left button: no menu
    // Four clicks give two offers, and each of the two maintenance pages offers the other's view.
    EXPECT_EQ(offered, QStringList({"Show Maintenance Controls View", "Show Maintenance Grid View"}));
    // The caption of the chosen entry is what travels to the maintenance service, so rewording a
    // menu entry changes the argument too.
    EXPECT_TRUE(fakes.log.has("mnuToggleView_Click Show Maintenance Controls View"));
    EXPECT_TRUE(fakes.log.has("mnuToggleView_Click Show Maintenance Grid View"));
}

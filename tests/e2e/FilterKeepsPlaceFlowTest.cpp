// The filter bar changes only what the parcel grid shows, through the main
// window on SQLite and PostgreSQL: the clerk's clicks, Ctrl-clicks,
// Shift-clicks, Shift with the arrow keys and Ctrl+A, then a filter that hides
// none, some or all of the selection, typed and cleared, under a heading sort,
// with another clerk's parcels added and Refresh. While the filter shows,
// panel 2, the tools and the pages follow the selection the grid shows; the
// clerk's next click or key selects what it would have without the filter;
// and the next Retire writes exactly the parcels the grid then selects.

#include "ClerksPlaceFixture.h"
#include "CtGridView.h"

#include "base/services/ParcelServices.h"
#include "base/sql/ProjectSql.h"
#include "platform/grid/FilterHeader.h"

#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>

#include <functional>

namespace filter_keeps_place {

using Backend = SampleProject::Backend;

const QString kClerkB = QStringLiteral("filter-keeps-place-clerk-B");

QString lot(int n)
{
    return "0104001" + QString("%1").arg(n, 3, 10, QChar('0')) + "000";
}

// Parcels clerk B adds inside the clerk's next Shift range (lot 10½) and
// before the clerk's first parcel (lot 4½).
const QString kAddedInside = "0104001010500", kAddedBefore = "0104001004500";

using Step = BlockGridStep;

const auto kShift = Qt::ShiftModifier;
const auto kCtrl = Qt::ControlModifier;

struct FilterCase {
    const char *name;
    QList<Step> steps; // the clerk's selection
    QString field, text;
    QList<int> whileFiltered; // the lots selected while the filter shows
    bool cleared;             // the filter is cleared before the next step
    bool peerAndRefresh;      // clerk B adds two parcels, the clerk presses Refresh
    QList<Step> next;
    QList<int> after;             // the lots selected after the next step (-n: every row shown but lot n)
    QStringList addedAfter = {};  // B's parcels selected then
    QList<Step> underFilter = {}; // the clerk's steps while the filter shows
};

const FilterCase kCases[] = {
    {"Ctrl-click, a filter hiding none",
     {clickLot(5), clickLot(9, kCtrl)},
     "ACTIVE",
     "y",
     {5, 9},
     false,
     false,
     {clickLot(12, kShift)},
     {5, 9, 10, 11, 12}},
    {"Ctrl-click, a filter hiding no row at all, typed and cleared",
     {clickLot(5), clickLot(9, kCtrl)},
     "PARCELTYPE",
     "3",
     {5, 9},
     true,
     false,
     {clickLot(12, kShift)},
     {5, 9, 10, 11, 12}},
    {"Shift-click range, a filter hiding none, the range shrunk",
     {clickLot(5), clickLot(9, kShift)},
     "ACTIVE",
     "y",
     {5, 6, 7, 8, 9},
     false,
     false,
     {clickLot(7, kShift)},
     {5, 6, 7}},
    {"Shift-click range, a filter hiding some, Ctrl-click",
     {clickLot(5), clickLot(9, kShift)},
     "STATUS",
     "l",
     {8},
     false,
     false,
     {clickLot(12, kCtrl)},
     {8, 12}},
    {"Ctrl-click, a filter hiding all of the selection, typed and cleared",
     {clickLot(5), clickLot(9, kCtrl)},
     "STATUS",
     "l",
     {},
     true,
     false,
     {clickLot(12, kShift)},
     {5, 9, 10, 11, 12}},
    {"Ctrl-click, a filter hiding every row, typed and cleared",
     {clickLot(8), clickLot(12, kCtrl)},
     "STATUS",
     "zz",
     {},
     true,
     false,
     {clickLot(10, kShift)},
     {8, 10, 11, 12}},
    {"Shift+Down, a filter hiding a lot above, Shift+Down again",
     {clickLot(5), keyOn(Qt::Key_Down, kShift), keyOn(Qt::Key_Down, kShift)},
     "ACTIVE",
     "y",
     {5, 6, 7},
     false,
     false,
     {keyOn(Qt::Key_Down, kShift)},
     {5, 6, 7, 8}},
    {"Ctrl+A, a filter hiding some, typed and cleared, Ctrl-click",
     {clickLot(5), keyOn(Qt::Key_A, kCtrl)},
     "STATUS",
     "l",
     {1, 2, 4, 8, 10, 11, 12, 13, 15, 17, 18, 19},
     true,
     false,
     {clickLot(8, kCtrl)},
     {-8}},
    {"Ctrl+A under a filter hiding some, cleared", {clickLot(5)}, "STATUS", "l", {}, true, false, {}, {}},
    {"sorted by ACTIVE, Ctrl-click, a filter hiding no row, typed and cleared",
     {headingOf("ACTIVE"), clickLot(5), clickLot(16, kCtrl)},
     "PARCELTYPE",
     "3",
     {5, 16},
     true,
     false,
     {clickLot(2, kShift)},
     {1, 2, 5, 16}},
    {"Ctrl-click, a filter hiding none, B adds and Refresh",
     {clickLot(5), clickLot(9, kCtrl)},
     "ACTIVE",
     "y",
     {5, 9},
     false,
     true,
     {clickLot(12, kShift)},
     {5, 9, 10, 11, 12},
     {kAddedInside}},
    {"Shift-click range, a filter hiding some, B adds and Refresh, cleared",
     {clickLot(5), clickLot(9, kShift)},
     "STATUS",
     "l",
     {8},
     true,
     true,
     {clickLot(10, kCtrl)},
     {5, 6, 7, 8, 9, 10}},
    {"Shift-click back from lot 9, a filter hiding the anchor, typed and cleared",
     {clickLot(9), clickLot(5, kShift)},
     "STATUS",
     "l",
     {8},
     true,
     false,
     {clickLot(12, kShift)},
     {9, 10, 11, 12}},
    {"Shift-click back from lot 9, a filter hiding every row, typed and cleared",
     {clickLot(9), clickLot(5, kShift)},
     "STATUS",
     "zz",
     {},
     true,
     false,
     {clickLot(12, kShift)},
     {9, 10, 11, 12}},
    {"Shift+Up twice from lot 9, a filter hiding the anchor, typed and cleared, Shift+Down",
     {clickLot(9), keyOn(Qt::Key_Up, kShift), keyOn(Qt::Key_Up, kShift)},
     "STATUS",
     "l",
     {8},
     true,
     false,
     {keyOn(Qt::Key_Down, kShift)},
     {8, 9}},
    {"Shift-click range, a filter hiding its middle, typed and cleared, the range shrunk",
     {clickLot(4), clickLot(8, kShift)},
     "STATUS",
     "l",
     {4, 8},
     true,
     false,
     {clickLot(6, kShift)},
     {4, 5, 6}},
    {"Ctrl-click, a filter hiding the first, Ctrl-click under it, cleared, Shift-click",
     {clickLot(5), clickLot(8, kCtrl)},
     "STATUS",
     "l",
     {8},
     true,
     false,
     {clickLot(12, kShift)},
     {5, 8, 10, 11, 12},
     {},
     {clickLot(10, kCtrl)}},
    {"Ctrl-click, a filter hiding the first, Ctrl+Down and Ctrl+Space under it, cleared",
     {clickLot(5), clickLot(8, kCtrl)},
     "STATUS",
     "l",
     {8},
     true,
     false,
     {},
     {5, 8, 10},
     {},
     {keyOn(Qt::Key_Down, kCtrl), keyOn(Qt::Key_Space, kCtrl)}},
};

class FilterKeepsPlaceFlow : public ClerksPlaceFixture {
protected:
    FilterKeepsPlaceFlow() : ClerksPlaceFixture(kClerkB) {}

    void start() { startInBlock(); }

    QLineEdit *filterField(const QString &field) const
    {
        auto *header = window->findChild<FilterHeader *>("dgCardsHeader");
        return header ? header->Editor(columnOf(field)) : nullptr;
    }

    void typeFilter(const QString &field, const QString &text)
    {
        if (!window->abrMain().Tool("btnFilterBar")->isChecked())
            window->abrMain().Tool("btnFilterBar")->trigger();
        QLineEdit *filter = filterField(field);
        ASSERT_NE(filter, nullptr);
        QTest::mouseClick(filter, Qt::LeftButton);
        QTest::keyClicks(filter, text);
        ASSERT_TRUE(WindowSettled(*window));
    }

    // Clears the text key by key, as the clerk does.
    void clearFilter(const QString &field)
    {
        QLineEdit *filter = filterField(field);
        ASSERT_NE(filter, nullptr);
        QTest::mouseClick(filter, Qt::LeftButton);
        QTest::keyClick(filter, Qt::Key_End);
        while (!filter->text().isEmpty())
            QTest::keyClick(filter, Qt::Key_Backspace);
        ASSERT_TRUE(WindowSettled(*window));
    }

    void clerkBAdds(const QString &pin)
    {
        clerkB("INSERT INTO " + quotedTable("PARCELS") +
               " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"STATUS\", \"LEGAL\") VALUES ('" + pin +
               "', 'Y', 3, 'L', 'ADDED BY B')");
    }

    QStringList pinsOf(const QList<int> &lots, const QStringList &more = {}) const
    {
        QStringList pins = more;
        for (int n : lots)
            pins << lot(n);
        pins.sort();
        return pins;
    }

    // Panel 2, the tools and the pages follow the selection the grid shows.
    // After a click the pages may show its row though a Ctrl-click took it
    // out (`clicked`); after a filter never a row the clerk did not select.
    void expectFollowers(const QStringList &selected, bool clicked = false)
    {
        EXPECT_EQ(panel(2), QString::number(selected.size()));
        EXPECT_EQ(window->abrMain().Tool("btnDelete")->isEnabled(), !selected.isEmpty());
        // The pages show a parcel the clerk chose: a selected one, or the
        // current row a Ctrl-click took out.
        const long pages = window->Services().parcels->CurrentParcelId();
        const QStringList chosen = clicked ? selected + QStringList{currentPin()} : selected;
        if (chosen.isEmpty()) {
            EXPECT_EQ(pages, 0);
            return;
        }
        QStringList pagesPin;
        for (const QString &pin : chosen)
            if (sample->ParcelId(pin) == pages)
                pagesPin << pin;
        EXPECT_FALSE(pagesPin.isEmpty()) << "the pages show parcel " << pages;
        const QList<long> order = window->Services().parcels->SelectedParcelIds();
        EXPECT_EQ(order.size(), selected.size());
    }
};

TEST_P(FilterKeepsPlaceFlow, AFilterChangesWhatTheGridShowsAndNothingElse)
{
    for (const FilterCase &c : kCases) {
        SCOPED_TRACE(c.name);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        for (const Step &s : c.steps) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        const QString current = currentPin();
        typeFilter(c.field, c.text);
        ASSERT_FALSE(HasFatalFailure());
        if (QString(c.name).startsWith("Ctrl+A under")) {
            // Ctrl+A while the filter shows selects the rows shown alone.
            take(keyOn(Qt::Key_A, kCtrl));
            const QStringList shown = pinsShown();
            EXPECT_EQ(selectedPins(), [&] {
                QStringList all = shown;
                all.sort();
                return all;
            }());
            expectFollowers(selectedPins());
            clearFilter(c.field);
            QStringList expected = shown;
            expected.sort();
            EXPECT_EQ(selectedPins(), expected);
            expectFollowers(expected);
            expectRetireWritesExactly(pinsShown(), expected);
            continue;
        }
        EXPECT_EQ(selectedPins(), pinsOf(c.whileFiltered)) << pinsShown().join(" ").toStdString();
        expectFollowers(pinsOf(c.whileFiltered));
        for (const Step &s : c.underFilter) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        if (c.peerAndRefresh) {
            clerkBAdds(kAddedInside);
            clerkBAdds(kAddedBefore);
            window->abrMain().Tool("btnRefresh")->trigger();
            ASSERT_TRUE(WindowSettled(*window));
            ASSERT_TRUE(pinsShown().contains(kAddedInside));
            EXPECT_EQ(selectedPins(), pinsOf(c.whileFiltered));
            expectFollowers(pinsOf(c.whileFiltered));
        }
        if (c.cleared) {
            clearFilter(c.field);
            ASSERT_FALSE(HasFatalFailure());
            if (c.underFilter.isEmpty()) {
                EXPECT_EQ(currentPin(), current);
            }
        }
        for (const Step &s : c.next) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        QStringList expected = pinsOf(c.after, c.addedAfter);
        if (c.after.size() == 1 && c.after.first() < 0) {
            expected = pinsShown();
            expected.removeAll(lot(-c.after.first()));
            expected.sort();
        }
        EXPECT_EQ(selectedPins(), expected) << pinsShown().join(" ").toStdString();
        expectFollowers(expected, true);
        expectRetireWritesExactly(pinsShown(), expected);
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FilterKeepsPlaceFlow,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL), [](const auto &info) {
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

// A folder click paints the grid once: its headings are announced anew only
// where their pictures change.
// A re-read while the filter shows (Refresh, a command, another clerk's
// change) keeps the clerk's parcels that it takes out of the filter, and
// those of a filter that shows no row, for when the filter is cleared.
TEST_P(FilterKeepsPlaceFlow, AReReadUnderAFilterKeepsTheParcelsItTakesOutOfIt)
{
    enum class ReRead { Refresh, Retire, BClearsStatusOf3And14 };
    struct Case {
        const char *name;
        QList<Step> steps;
        QString text; // of STATUS
        ReRead reRead;
        QList<int> whileFiltered, after;
    };
    const Case cases[] = {
        {"Retire takes a selected parcel out of the filter",
         {clickLot(5), clickLot(9, kCtrl), clickLot(12, kCtrl)},
         "l",
         ReRead::Retire,
         {},
         {5, 9, 12}},
        {"B takes a selected parcel out of the filter, Refresh",
         {clickLot(3), clickLot(14, kCtrl), clickLot(5, kCtrl)},
         "h",
         ReRead::BClearsStatusOf3And14,
         {},
         {3, 5, 14}},
        {"Refresh while the filter shows no row",
         {clickLot(5), clickLot(9, kCtrl)},
         "zz",
         ReRead::Refresh,
         {},
         {5, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        for (const Step &s : c.steps) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        typeFilter("STATUS", c.text);
        ASSERT_FALSE(HasFatalFailure());
        QStringList shownChosen;
        for (const QString &pin : selectedPins())
            if (c.reRead != ReRead::BClearsStatusOf3And14 || (pin != lot(3) && pin != lot(14)))
                shownChosen << pin;
        switch (c.reRead) {
        case ReRead::Refresh:
            window->abrMain().Tool("btnRefresh")->trigger();
            break;
        case ReRead::Retire:
            expectRetireWritesExactly(pinsShown(), selectedPins());
            break;
        case ReRead::BClearsStatusOf3And14:
            clerkB("UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"=NULL WHERE \"PIN\" IN ('" + lot(3) +
                   "','" + lot(14) + "')");
            window->abrMain().Tool("btnRefresh")->trigger();
            break;
        }
        ASSERT_TRUE(WindowSettled(*window));
        if (c.reRead != ReRead::Retire) {
            EXPECT_EQ(selectedPins(), shownChosen);
        }
        clearFilter("STATUS");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(selectedPins(), pinsOf(c.after)) << pinsShown().join(" ").toStdString();
        expectFollowers(pinsOf(c.after));
    }
}

TEST_P(FilterKeepsPlaceFlow, AFolderClickPaintsTheGridOnce)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    dgCards->viewport()->installEventFilter(&count);
    for (const QString &key : {QStringLiteral("C0104002"), QStringLiteral("C0104001")}) {
        SCOPED_TRACE(key.toStdString());
        QTreeWidgetItem *folder = node(key);
        ASSERT_NE(folder, nullptr);
        count.paints = 0;
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(folder).center());
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_EQ(count.paints, 1);
    }
    dgCards->viewport()->removeEventFilter(&count);
}

// The create-task page in front follows each filter change from the parcel
// values it read for the parcels before, as long as the grid holds the same
// read: a filter typed, cleared key by key, or typed while another page is in
// front reads no parcel again; a parcel the clerk adds is read alone. After
// a Refresh the page shows what another clerk wrote, and a filter then keeps
// showing it.
TEST_P(FilterKeepsPlaceFlow, TheCreateTaskPageFollowsAFilterWithoutReadingItsParcelsAgain)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    take(clickLot(5));
    take(clickLot(9, kShift));
    showPage("TaskEditorTab");
    ASSERT_TRUE(WindowSettled(*window));
    const CtGridView ct{control<QTableView>("grdCtParcels")};
    // The Subdivision each lot's row shows: the parcel grid does not read it.
    QHash<QString, QString> subdivision;
    for (int r = 0; r < 20; ++r)
        subdivision[lot(r + 1)] = value(lot(r + 1), "SUBNAME");
    QStringList reads;
    ProjectSql::SetStatementRecorder([&reads](const QString &sql, const QVariantList &) {
        if (sql.startsWith("SELECT * FROM") && sql.contains("PARCELS") && sql.contains(" IN ("))
            reads << sql;
    });
    const auto stopRecording = qScopeGuard([] { ProjectSql::SetStatementRecorder(nullptr); });
    // Clerk B gives the lots another Subdivision; the clerk presses Refresh.
    const auto writtenByB = [&](const QList<int> &lots) {
        for (int n : lots) {
            clerkB("UPDATE " + quotedTable("PARCELS") + " SET \"SUBNAME\"='WRITTEN BY B' WHERE \"PIN\"='" +
                   lot(n) + "'");
            subdivision[lot(n)] = "WRITTEN BY B";
        }
        window->abrMain().Tool("btnRefresh")->trigger();
    };
    const struct {
        const char *name;
        std::function<void()> act;
        QList<int> page; // the lots the page's rows show
        int reads;       // the parcel reads it runs; -1 any
    } steps[] = {
        {"a filter hiding all but lot 8", [&] { typeFilter("STATUS", "l"); }, {8}, 0},
        {"the filter cleared key by key", [&] { clearFilter("STATUS"); }, {5, 6, 7, 8, 9}, 0},
        {"a filter typed while the maintenance page is in front",
         [&] {
             showPage("MaintenanceControlsTab");
             typeFilter("STATUS", "l");
             showPage("TaskEditorTab");
         },
         {8},
         0},
        {"lot 12 Ctrl-clicked under the filter", [&] { take(clickLot(12, kCtrl)); }, {8, 12}, 1},
        // The Ctrl-click read the lots it showed afresh: the ones the filter
        // hid then are read as they show.
        {"the filter cleared again", [&] { clearFilter("STATUS"); }, {5, 6, 7, 8, 9, 12}, 1},
        {"clerk B writes lots 6 and 8, Refresh",
         [&] {
             writtenByB({6, 8});
         },
         {5, 6, 7, 8, 9, 12},
         -1},
        {"a filter after the Refresh", [&] { typeFilter("STATUS", "l"); }, {8, 12}, 0},
        {"cleared after the Refresh", [&] { clearFilter("STATUS"); }, {5, 6, 7, 8, 9, 12}, 0},
        {"clerk B writes lot 7 while the maintenance page is in front, Refresh, the page shown",
         [&] {
             showPage("MaintenanceControlsTab");
             writtenByB({7});
             ASSERT_TRUE(WindowSettled(*window));
             showPage("TaskEditorTab");
         },
         {5, 6, 7, 8, 9, 12},
         -1},
        {"a filter after that", [&] { typeFilter("STATUS", "l"); }, {8, 12}, 0},
        // The clerk's own choice reads the page's parcels afresh: another
        // clerk's write since the grid's read shows with no Refresh.
        {"clerk B writes lot 8 with no Refresh, the clerk clicks lot 8",
         [&] {
             clerkB("UPDATE " + quotedTable("PARCELS") +
                    " SET \"SUBNAME\"='WRITTEN AGAIN BY B' WHERE \"PIN\"='" + lot(8) + "'");
             subdivision[lot(8)] = "WRITTEN AGAIN BY B";
             take(clickLot(8));
         },
         {8},
         1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        reads.clear();
        step.act();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_EQ(selectedPins(), pinsOf(step.page));
        QStringList pins = ct.cells("Parcel Number");
        pins.sort();
        EXPECT_EQ(pins, pinsOf(step.page));
        EXPECT_EQ(ct.roles(), QStringList(step.page.size(), "P"));
        for (int r = 0; r < ct.cells("Parcel Number").size(); ++r) {
            const QString pin = ct.cell(r, "Parcel Number");
            EXPECT_EQ(ct.cell(r, "Subdivision"), subdivision.value(pin)) << pin.toStdString();
        }
        if (step.reads >= 0) {
            EXPECT_EQ(reads.size(), step.reads) << reads.join("\n").toStdString();
        }
    }
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << everything().toStdString();
}

} // namespace filter_keeps_place

// The clerk's place after a re-read, reached by the keys and clicks other
// than plain and Ctrl-clicks: Shift with the arrow keys, a Shift-click range,
// Ctrl with an arrow key moving the cursor alone, Ctrl+Space, a sort chosen
// after selecting; while another clerk deletes the current parcel, one of
// the selected ones or all of them, on SQLite and PostgreSQL. Afterwards the
// grid selects the clerk's parcels still shown and no other, the current row
// stays on its parcel (else rests unselected on its old row number), panel
// 2, the tools and the pages follow, and the next command writes only the
// clerk's parcels.

#include "ClerksPlaceFixture.h"

#include "base/services/ParcelServices.h"
#include "platform/grid/FilterHeader.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace clerks_place_reader {

using Backend = SampleProject::Backend;

const QString kClerkB = QStringLiteral("clerks-place-reader-clerk-B");

QString lot(int n)
{
    return "0104001" + QString("%1").arg(n, 3, 10, QChar('0')) + "000";
}

using Step = BlockGridStep;

struct ReaderCase {
    const char *name;
    QList<Step> steps;
    QList<int> selected; // what the steps select
    int current;         // the lot the cursor ends on
    QList<int> deleted;  // the lots clerk B deletes
    const char *command; // "Refresh", "Retire" or "Change Parcel Type"
};

class ClerksPlaceReaderFlow : public ClerksPlaceFixture {
protected:
    ClerksPlaceReaderFlow() : ClerksPlaceFixture(kClerkB) {}

    // Block 0104001 opened, with `extraLots` lots more (lot 100 on).
    void start(int extraLots = 0)
    {
        startInBlock([&] {
            for (int n = 100; n < 100 + extraLots; ++n)
                exec("INSERT INTO " + quotedTable("PARCELS") +
                     " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"STATUS\", \"LEGAL\") VALUES ('" + lot(n) +
                     "', 'Y', 3, NULL, 'LOT " + QString::number(n) + "')");
        });
    }

    void clerkBDeletes(const QList<int> &lots) const
    {
        for (int n : lots)
            clerkB("DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + lot(n) + "'");
    }

    // Types into the filter row's field of a column (the row shown first).
    void filterOn(const QString &field, const QString &text)
    {
        auto *header = window->findChild<FilterHeader *>("dgCardsHeader");
        ASSERT_NE(header, nullptr);
        if (!window->abrMain().Tool("btnFilterBar")->isChecked())
            window->abrMain().Tool("btnFilterBar")->trigger();
        QLineEdit *filter = header->Editor(columnOf(field));
        ASSERT_NE(filter, nullptr);
        QTest::mouseClick(filter, Qt::LeftButton);
        QTest::keyClicks(filter, text);
        ASSERT_TRUE(WindowSettled(*window));
    }

    void run(const QString &command)
    {
        if (command == "Refresh") {
            window->abrMain().Tool("btnRefresh")->trigger();
        } else if (command == "Retire") {
            window->abrMain().Tool("btnRetire")->trigger();
        } else {
            chooseFromMenu("mnuCondoCommon");
            rightClick(dgCards, dgCards->visualRect(dgCards->currentIndex()));
        }
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
    }

    QStringList pinsOf(const QList<int> &lots) const
    {
        QStringList pins;
        for (int n : lots)
            pins << lot(n);
        pins.sort();
        return pins;
    }
};

const ReaderCase kReaderCases[] = {
    {"Shift+Down twice, B deletes the current parcel",
     {clickLot(4), keyOn(Qt::Key_Down, Qt::ShiftModifier), keyOn(Qt::Key_Down, Qt::ShiftModifier)},
     {4, 5, 6},
     6,
     {6},
     "Refresh"},
    {"Shift-click range, B deletes a selected parcel before the current",
     {clickLot(4), clickLot(8, Qt::ShiftModifier)},
     {4, 5, 6, 7, 8},
     8,
     {5},
     "Change Parcel Type"},
    {"Ctrl+Down moves the cursor alone, B deletes a lot before it",
     {clickLot(5), keyOn(Qt::Key_Down, Qt::ControlModifier), keyOn(Qt::Key_Down, Qt::ControlModifier)},
     {5},
     7,
     {2},
     "Retire"},
    {"Ctrl+Space adds the cursor's lot, B deletes the first selected",
     {clickLot(5), keyOn(Qt::Key_Down, Qt::ControlModifier), keyOn(Qt::Key_Down, Qt::ControlModifier),
      keyOn(Qt::Key_Down, Qt::ControlModifier), keyOn(Qt::Key_Space, Qt::ControlModifier)},
     {5, 8},
     8,
     {5},
     "Change Parcel Type"},
    {"Ctrl+Space takes the current lot out, B deletes nothing",
     {clickLot(5), clickLot(9, Qt::ControlModifier), keyOn(Qt::Key_Space, Qt::ControlModifier)},
     {5},
     9,
     {},
     "Change Parcel Type"},
    // The sort keeps the cursor on the lot the clerk left it on.
    {"sorted on the changed field after selecting, B deletes a lot before",
     {clickLot(5), clickLot(9, Qt::ControlModifier), headingOf("PARCELTYPE")},
     {5, 9},
     9,
     {2},
     "Change Parcel Type"},
    {"B deletes every selected parcel",
     {clickLot(5), clickLot(9, Qt::ControlModifier)},
     {5, 9},
     9,
     {5, 9},
     "Refresh"},
    {"Refresh with nothing selected", {clickLot(5), clickLot(5, Qt::ControlModifier)}, {}, 5, {2}, "Refresh"},
};

} // namespace clerks_place_reader

using namespace clerks_place_reader;

TEST_P(ClerksPlaceReaderFlow, EveryKeyAndClickKeepsTheClerksPlaceThroughAReRead)
{
    for (const ReaderCase &c : kReaderCases) {
        SCOPED_TRACE(c.name);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        for (const Step &s : c.steps) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_EQ(selectedPins(), pinsOf(c.selected));
        ASSERT_EQ(currentPin(), lot(c.current));
        const int currentRow = dgCards->currentIndex().row();
        const long pagesBefore = window->Services().parcels->CurrentParcelId();
        QString pagesPin;
        for (const QString &pin : pinsShown())
            if (sample->ParcelId(pin) == pagesBefore)
                pagesPin = pin;
        QStringList othersBefore;
        for (const QString &pin : pinsShown())
            if (!pinsOf(c.selected).contains(pin))
                othersBefore << pin + ' ' + value(pin, "ACTIVE") + ' ' + value(pin, "PARCELTYPE");
        clerkBDeletes(c.deleted);
        ASSERT_FALSE(HasFatalFailure());
        run(c.command);
        ASSERT_FALSE(HasFatalFailure());

        // No parcel the clerk did not choose was written.
        for (const QString &line : othersBefore) {
            const QString pin = line.section(' ', 0, 0);
            if (!c.deleted.contains(pin.mid(7, 3).toInt())) {
                EXPECT_EQ(pin + ' ' + value(pin, "ACTIVE") + ' ' + value(pin, "PARCELTYPE"), line);
            }
        }
        const QStringList shown = pinsShown();
        QStringList kept;
        for (const QString &pin : pinsOf(c.selected))
            if (shown.contains(pin))
                kept << pin;
        EXPECT_EQ(selectedPins(), kept) << everything().toStdString();
        if (shown.contains(lot(c.current))) {
            EXPECT_EQ(currentPin(), lot(c.current));
        } else {
            EXPECT_EQ(dgCards->currentIndex().row(), qMin(currentRow, int(shown.size()) - 1));
            EXPECT_EQ(kept.contains(currentPin()),
                      dgCards->selectionModel()->isRowSelected(dgCards->currentIndex().row(), QModelIndex()));
        }
        EXPECT_EQ(panel(2), QString::number(kept.size()));
        EXPECT_EQ(window->abrMain().Tool("btnDelete")->isEnabled(), !kept.isEmpty());
        // The pages stay on the parcel they showed where the grid still shows
        // it, else follow the current row where it is selected, else the
        // parcel the clerk selected last, else none.
        const QList<long> order = window->Services().parcels->SelectedParcelIds();
        const long cursor = sample->ParcelId(currentPin());
        const long pages = shown.contains(pagesPin) ? sample->ParcelId(pagesPin)
                           : order.contains(cursor) ? cursor
                           : order.isEmpty()        ? 0
                                                    : order.last();
        EXPECT_EQ(window->Services().parcels->CurrentParcelId(), pages);
    }
}

// A long folder scrolled down: the clerk's parcel stays where it stood on the
// screen through a re-read that another clerk's deletion above it shifts.
TEST_P(ClerksPlaceReaderFlow, ALongFolderKeepsTheClerksParcelInSight)
{
    start(80);
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    const QStringList shown = pinsShown();
    const int row = int(shown.indexOf(lot(150)));
    ASSERT_GE(row, 0);
    dgCards->scrollToBottom();
    clickRow(row);
    ASSERT_TRUE(WindowSettled(*window));
    const int top = dgCards->visualRect(dgCards->currentIndex()).top();
    clerkBDeletes({2, 4, 120});
    ASSERT_FALSE(HasFatalFailure());
    run("Refresh");
    EXPECT_EQ(currentPin(), lot(150));
    EXPECT_EQ(selectedPins(), QStringList{lot(150)});
    EXPECT_EQ(dgCards->visualRect(dgCards->currentIndex()).top(), top);
    EXPECT_EQ(panel(2), "1");
}

// A maintenance save selects the saved parcel alone where the grid shows it,
// and the grid keeps that selection through a sort or a filter the clerk
// chooses afterwards; where the grid's filter hides the saved parcel the
// clerk's other parcels stay selected. The next Retire writes exactly the
// parcels then selected.
TEST_P(ClerksPlaceReaderFlow, AMaintenanceSavesSelectionIsTheOneASortOrAFilterKeeps)
{
    enum class Then { Sort, Filter, Nothing };
    const struct {
        const char *name;
        QString filterBefore; // on LEGAL, before selecting
        QString saved;        // LEGAL typed into lot 9
        Then then;
        QList<int> selected; // after the save and the step
    } cases[] = {
        {"sorted after the save", {}, "LOT 9 SAVED", Then::Sort, {9}},
        {"filtered after the save", {}, "LOT 9 SAVED", Then::Filter, {9}},
        {"the saved parcel leaves the filter", "LOT", "SAVED 9", Then::Nothing, {5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        if (!c.filterBefore.isEmpty()) {
            filterOn("LEGAL", c.filterBefore);
            ASSERT_FALSE(HasFatalFailure());
        }
        for (const Step &s : {clickLot(5), clickLot(9, Qt::ControlModifier)}) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        QLineEdit *legal = nullptr;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == "LEGAL" && edit->isVisible())
                legal = edit;
        ASSERT_NE(legal, nullptr);
        legal->setFocus();
        legal->selectAll();
        QTest::keyClick(legal, Qt::Key_Delete);
        QTest::keyClicks(legal, c.saved);
        QTest::mouseClick(window->findChild<QPushButton *>("cmdMaintSave1"), Qt::LeftButton);
        ASSERT_TRUE(WindowSettled(*window));
        ASSERT_EQ(value(lot(9), "LEGAL"), c.saved) << everything().toStdString();
        if (c.then == Then::Sort)
            take(headingOf("PARCELTYPE"));
        else if (c.then == Then::Filter)
            filterOn("ACTIVE", "Y");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_EQ(selectedPins(), pinsOf(c.selected));
        EXPECT_EQ(panel(2), QString::number(c.selected.size()));
        window->abrMain().Tool("btnRetire")->trigger();
        ASSERT_TRUE(WindowSettled(*window));
        for (int n : {5, 9})
            EXPECT_EQ(value(lot(n), "ACTIVE"), c.selected.contains(n) ? "N" : "Y")
                << n << everything().toStdString();
    }
}

namespace clerks_place_reader {

// The grid as the clerk sees it before the clicks.
enum class View { Plain, Sorted, Filtered };
// What reads the grid again: the Refresh tool, a command, a map reply.
enum class ReRead { Refresh, Command, MapReply };

struct NextClickCase {
    const char *name;
    View view;
    QList<Step> before; // the clerk's keys and clicks before the re-read
    QString adds;       // a parcel clerk B adds (empty: none)
    int deletes;        // a lot clerk B deletes (0: none)
    ReRead reRead;
    QList<Step> after;    // the clerk's next keys and clicks
    QStringList selected; // what they select: as the same clicks would with no re-read in between
    int edge = 0;         // and the first (-1) or the last (1) row shown
    int retires = 0;      // a lot clerk B retires (0: none)
};

const QString kBefore = "0104001004500", kInside = "0104001006500", kAfter = "0104001010500";
// B's parcel's legal text sorts where its PIN does: "LOT 6A" after lot 6.
QString legalOf(const QString &pin)
{
    return "LOT " + QString::number(pin.mid(7, 3).toInt()) + "A";
}

QStringList lots(const QList<int> &numbers, const QStringList &others = {})
{
    QStringList pins = others;
    for (int n : numbers)
        pins << lot(n);
    pins.sort();
    return pins;
}

const NextClickCase kNextClickCases[] = {
    {"Shift-click shrinks the range, B adds before it",
     View::Plain,
     {clickLot(5), clickLot(9, Qt::ShiftModifier)},
     kBefore,
     0,
     ReRead::Refresh,
     {clickLot(7, Qt::ShiftModifier)},
     lots({5, 6, 7})},
    {"Shift+Up shrinks the range, B deletes a lot before it",
     View::Plain,
     {clickLot(5), keyOn(Qt::Key_Down, Qt::ShiftModifier), keyOn(Qt::Key_Down, Qt::ShiftModifier),
      keyOn(Qt::Key_Down, Qt::ShiftModifier)},
     {},
     2,
     ReRead::Refresh,
     {keyOn(Qt::Key_Up, Qt::ShiftModifier)},
     lots({5, 6, 7})},
    {"Shift+Down grows the range, B deletes a lot before it",
     View::Plain,
     {clickLot(5), keyOn(Qt::Key_Down, Qt::ShiftModifier), keyOn(Qt::Key_Down, Qt::ShiftModifier),
      keyOn(Qt::Key_Down, Qt::ShiftModifier)},
     {},
     2,
     ReRead::Refresh,
     {keyOn(Qt::Key_Down, Qt::ShiftModifier)},
     lots({5, 6, 7, 8, 9})},
    {"a Ctrl-clicked lot stays through a Shift range, no other clerk",
     View::Plain,
     {clickLot(5), clickLot(9, Qt::ControlModifier)},
     {},
     0,
     ReRead::Refresh,
     {clickLot(12, Qt::ShiftModifier)},
     lots({5, 9, 10, 11, 12})},
    {"a Ctrl-clicked lot stays through a Shift range, B adds after",
     View::Filtered,
     {clickLot(5), clickLot(9, Qt::ControlModifier)},
     kAfter,
     0,
     ReRead::Command,
     {clickLot(12, Qt::ShiftModifier)},
     lots({5, 9, 10, 11, 12}, {kAfter})},
    {"B's parcel inside the range joins the range that spans it, sorted",
     View::Sorted,
     {clickLot(5), clickLot(9, Qt::ShiftModifier)},
     kInside,
     0,
     ReRead::Refresh,
     {clickLot(7, Qt::ShiftModifier)},
     lots({5, 6, 7}, {kInside})},
    {"B's parcel inside the range stays out of it",
     View::Filtered,
     {clickLot(5), clickLot(8, Qt::ShiftModifier)},
     kInside,
     0,
     ReRead::Refresh,
     {},
     lots({5, 6, 7, 8})},
    {"Ctrl+Space takes the current lot out, the next Shift range takes it back",
     View::Plain,
     {clickLot(5), clickLot(7, Qt::ShiftModifier), keyOn(Qt::Key_Space, Qt::ControlModifier)},
     {},
     2,
     ReRead::Refresh,
     {clickLot(9, Qt::ShiftModifier)},
     lots({5, 6, 7, 8, 9})},
    {"Ctrl+Home and Ctrl+Space add the first row, B adds before",
     View::Plain,
     {clickLot(5), keyOn(Qt::Key_Home, Qt::ControlModifier), keyOn(Qt::Key_Space, Qt::ControlModifier)},
     kBefore,
     0,
     ReRead::Refresh,
     {clickLot(9, Qt::ControlModifier)},
     lots({5, 9}),
     -1},
    {"Ctrl+End and Ctrl+Space add the last row, B deletes a lot",
     View::Filtered,
     {clickLot(5), keyOn(Qt::Key_End, Qt::ControlModifier), keyOn(Qt::Key_Space, Qt::ControlModifier)},
     {},
     2,
     ReRead::MapReply,
     {clickLot(9, Qt::ControlModifier)},
     lots({5, 9}),
     1},
    {"Shift-click after a map reply, B adds before",
     View::Plain,
     {clickLot(5), clickLot(9, Qt::ControlModifier), clickLot(11, Qt::ShiftModifier)},
     kBefore,
     0,
     ReRead::MapReply,
     {clickLot(10, Qt::ShiftModifier)},
     lots({5, 9, 10})},
    {"filtered, a row of the range leaves the filter",
     View::Filtered,
     {clickLot(9), clickLot(13, Qt::ShiftModifier)},
     {},
     0,
     ReRead::Refresh,
     {clickLot(12, Qt::ShiftModifier)},
     lots({9, 10, 12}),
     0,
     11},
    {"filtered, the anchor leaves the filter",
     View::Filtered,
     {clickLot(9), clickLot(13, Qt::ShiftModifier)},
     {},
     0,
     ReRead::Refresh,
     {clickLot(12, Qt::ShiftModifier)},
     lots({12, 13}),
     0,
     9},
    {"B deletes the anchor: the current row anchors the next Shift range",
     View::Plain,
     {clickLot(9), clickLot(13, Qt::ShiftModifier)},
     {},
     9,
     ReRead::Refresh,
     {clickLot(12, Qt::ShiftModifier)},
     lots({12, 13})},
};

} // namespace clerks_place_reader

// After every kind of re-read, whatever another clerk added or deleted and
// however the grid is shown, the clerk's next Shift-click or Shift+arrow
// selects what the same clicks select with no re-read in between, on the
// rows as they now stand, and the next Retire writes exactly that.
TEST_P(ClerksPlaceReaderFlow, TheNextShiftClickOrShiftArrowActsAsWithoutTheReRead)
{
    for (const NextClickCase &c : kNextClickCases) {
        SCOPED_TRACE(c.name);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        if (c.view == View::Sorted) {
            // By the legal text: lot 10 to 19 before lot 2.
            take(headingOf("LEGAL"));
        } else if (c.view == View::Filtered) {
            filterOn("ACTIVE", "Y");
        }
        ASSERT_FALSE(HasFatalFailure());
        for (const Step &s : c.before) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        if (!c.adds.isEmpty())
            clerkB("INSERT INTO " + quotedTable("PARCELS") +
                   " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"STATUS\", \"LEGAL\") VALUES ('" + c.adds +
                   "', 'Y', 3, NULL, '" + legalOf(c.adds) + "')");
        if (c.deletes != 0)
            clerkBDeletes({c.deletes});
        if (c.retires != 0)
            clerkB("UPDATE " + quotedTable("PARCELS") + " SET \"ACTIVE\"='N' WHERE \"PIN\"='" +
                   lot(c.retires) + "'");
        ASSERT_FALSE(HasFatalFailure());
        if (c.reRead == ReRead::MapReply) {
            const QString third = lot(6);
            harness->SendRaw(("linked," + QString::number(sample->ParcelId(third)) + "\r\n").toLatin1());
            ASSERT_TRUE(ListenerHarness::WaitFor([&] { return value(third, "STATUS") == "L"; }));
            ASSERT_TRUE(WindowSettled(*window));
        } else {
            run(c.reRead == ReRead::Refresh ? "Refresh" : "Change Parcel Type");
        }
        ASSERT_FALSE(HasFatalFailure());
        for (const Step &s : c.after) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        QStringList expected = c.selected;
        if (c.edge != 0) {
            expected << (c.edge < 0 ? pinsShown().first() : pinsShown().last());
            expected.sort();
        }
        EXPECT_EQ(selectedPins(), expected) << everything().toStdString();
        EXPECT_EQ(panel(2), QString::number(expected.size()));
        expectRetireWritesExactly(pinsShown(), expected);
    }
}

// Where the clerk's current parcel is gone, the pages and the genealogy
// report follow a parcel the clerk still has selected, or none; never the
// unselected row the cursor rests on, and a maintenance save writes no
// parcel the clerk did not choose.
TEST_P(ClerksPlaceReaderFlow, WhereTheCurrentParcelIsGoneThePagesFollowTheClerksSelection)
{
    const struct {
        const char *name;
        QList<Step> steps;
        QList<int> deleted;
        int pages; // the lot the pages show afterwards (0: none)
    } cases[] = {
        {"the current lot gone, another selected", {clickLot(5), clickLot(9, Qt::ControlModifier)}, {9}, 5},
        {"the current lot gone, two others selected",
         {clickLot(5), clickLot(3, Qt::ControlModifier), clickLot(9, Qt::ControlModifier)},
         {9},
         3},
        {"every selected lot gone", {clickLot(5), clickLot(9, Qt::ControlModifier)}, {5, 9}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        for (const Step &s : c.steps) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        clerkBDeletes(c.deleted);
        run("Refresh");
        ASSERT_FALSE(HasFatalFailure());
        ParcelServices &parcels = *window->Services().parcels;
        EXPECT_EQ(parcels.CurrentParcelId(), c.pages == 0 ? 0 : sample->ParcelId(lot(c.pages)));
        // The genealogy report of the tool bar names the pages' parcel.
        EXPECT_EQ(parcels.CurrentPin(), c.pages == 0 ? QString() : lot(c.pages));
        QLineEdit *legal = nullptr;
        for (QLineEdit *edit : window->findChildren<QLineEdit *>())
            if (edit->property("DataField").toString() == "LEGAL" && edit->isVisible())
                legal = edit;
        const QString cursorPin = currentPin();
        const QString cursorLegal = value(cursorPin, "LEGAL");
        if (c.pages == 0) {
            EXPECT_TRUE(legal == nullptr || legal->text().isEmpty() || !legal->isEnabled());
        } else {
            ASSERT_NE(legal, nullptr);
            EXPECT_EQ(legal->text(), value(lot(c.pages), "LEGAL"));
            legal->setFocus();
            legal->selectAll();
            QTest::keyClick(legal, Qt::Key_Delete);
            QTest::keyClicks(legal, "SAVED HERE");
            QTest::mouseClick(window->findChild<QPushButton *>("cmdMaintSave1"), Qt::LeftButton);
            ASSERT_TRUE(WindowSettled(*window));
            EXPECT_EQ(value(lot(c.pages), "LEGAL"), "SAVED HERE") << everything().toStdString();
        }
        if (cursorPin != lot(c.pages)) {
            EXPECT_EQ(value(cursorPin, "LEGAL"), cursorLegal);
        }
        // The genealogy page starts from the selected parcels alone.
        for (const QString &pin : selectedPins())
            EXPECT_FALSE(c.deleted.contains(pin.mid(7, 3).toInt()));
    }
}

// A folder whose read gave no rows: Refresh shows the parcel another clerk
// has since added there, selecting none.
TEST_P(ClerksPlaceReaderFlow, RefreshOnAFolderThatReadNoRowsShowsAnotherClerksNewParcel)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    // B empties block 0104002 while the tree shows it; the clerk opens it:
    // its read gives no rows.
    clerkB("DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\" LIKE '0104002%'");
    QTreeWidgetItem *block = node("C0104002");
    ASSERT_NE(block, nullptr);
    trvCard->scrollToItem(block);
    QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
    ASSERT_TRUE(WindowSettled(*window));
    ASSERT_EQ(trvCard->currentItem(), block);
    ASSERT_TRUE(pinsShown().isEmpty());
    const QString added = "0104002999000";
    clerkB("INSERT INTO " + quotedTable("PARCELS") +
           " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"STATUS\", \"LEGAL\") VALUES ('" + added +
           "', 'Y', 3, NULL, 'ADDED BY B')");
    run("Refresh");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(pinsShown(), QStringList{added}) << everything().toStdString();
    EXPECT_TRUE(selectedPins().isEmpty());
    EXPECT_EQ(panel(2), "0");
}

INSTANTIATE_TEST_SUITE_P(Backends, ClerksPlaceReaderFlow,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL), [](const auto &info) {
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

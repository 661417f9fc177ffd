// The clerk's choice in the parcel grid follows one rule, through the main
// window on SQLite and PostgreSQL: a plain click, Ctrl+A and the map's
// selection choose anew (rows a filter hides included); a Ctrl-click or
// Ctrl+Space adds or takes one row; a Shift range runs from the anchor over
// the rows shown; a heading sort, Refresh and another clerk's writes never
// choose. After each sequence, before, under and after a filter: the rows
// selected, the current row, panel 2, the tools offered and what Change
// Parcel Type, Delete Unknown, Force and Retire write. Then a sequence drawn from a fixed seed, checked at
// every step against a plain account of the rule.

#include "ClerksPlaceFixture.h"

#include "platform/grid/FilterHeader.h"

#include <QHeaderView>
#include <QLineEdit>

#include <random>

namespace choice_under_filter {

using Backend = SampleProject::Backend;

const QString kClerkB = QStringLiteral("choice-under-filter-clerk-B");

// Builds the PIN from a seven-digit block, the lot in three digits padded with zeros, and "000":
// lot(5) is "0104001005000". The padding makes PINs sort as text in lot order up to 999, which the
// sorted comparisons below rely on.
QString lot(int n)
{
    return "0104001" + QString("%1").arg(n, 3, 10, QChar('0')) + "000";
}

const auto kShift = Qt::ShiftModifier;
const auto kCtrl = Qt::ControlModifier;

// A step of the clerk's, the map's or clerk B's.
struct Step {
    // The kind decides which fields take() reads: lot for the clicks and clerk B's steps,
    // modifiers for Click and Key, key for Key, text for Heading, Filter and BStatus, lots for
    // Map. Refresh reads none of them.
    enum Kind { Click, RightClick, Key, Heading, Filter, Map, BStatus, BDelete, BAdd, Refresh } kind;
    // The defaults let a step be written as short as {Step::Refresh}. The makers below fill the
    // fields by position, so a new field belongs at the end or each of them has to change.
    int lot = 0;
    Qt::KeyboardModifiers modifiers = {};
    Qt::Key key = Qt::Key_unknown;
    QString text = {};    // a filter's STATUS text; a heading's field; B's STATUS value
    QList<int> lots = {}; // the map's selection
};

Step clickLot(int n, Qt::KeyboardModifiers m = {})
{
    return {Step::Click, n, m};
}
// A right click on a lot, its card menu closed unchosen.
Step rightClickLot(int n)
{
    return {Step::RightClick, n};
}
Step key(Qt::Key k, Qt::KeyboardModifiers m = {})
{
    return {Step::Key, 0, m, k};
}
Step heading(const QString &field)
{
    return {Step::Heading, 0, {}, Qt::Key_unknown, field};
}
// STATUS "l" hides lots 3, 5, 6, 7, 9, 14 and 16 of the block.
Step filter(const QString &text)
{
    return {Step::Filter, 0, {}, Qt::Key_unknown, text};
}
Step map(const QList<int> &lots)
{
    return {Step::Map, 0, {}, Qt::Key_unknown, {}, lots};
}
// Clerk B writes a lot's STATUS; the clerk presses Refresh.
Step bStatus(int n, const QString &status)
{
    return {Step::BStatus, n, {}, Qt::Key_unknown, status};
}

// Clerk B deletes a lot, or adds it with STATUS "L"; the clerk presses Refresh.
Step bDelete(int n)
{
    return {Step::BDelete, n};
}
Step bAdd(int n)
{
    return {Step::BAdd, n};
}

// One sequence and what the grid must show at its end. Where the last step does not clear the
// filter, selected holds only the lots still shown: 5, 8 and 10 clicked and then "l" typed gives
// {8, 10}, because "l" hides 5.
struct ChoiceCase {
    const char *name;
    QList<Step> steps;
    QList<int> selected; // after the steps, the filter cleared by the last of them
    int current;         // the lot of the current row (0: any)
};

// The results follow from the lots "l" hides. Shift+Down twice from lot 4 passes over 5, 6, 7 and
// 9, so the range is {4, 8, 10}. Ctrl+A under "l" takes lots 1 to 19 less the seven hidden, which
// are the twelve listed, and typing "h" afterwards must not alter them. After the map's {5, 9} a
// Shift-click on 11 runs from 9 and lets 5 go.
const ChoiceCase kCases[] = {
    {"a heading sort under a filter hiding the clerk's lot selects no other",
     {clickLot(5), filter("l"), heading("LEGAL"), filter("")},
     {5},
     5},
    {"a heading sort under a filter keeps the hidden lots of a range",
     {clickLot(5), clickLot(9, kShift), filter("l"), heading("LEGAL"), filter("")},
     {5, 6, 7, 8, 9},
     9},
    {"a heading sort under a filter, then a Shift-click, runs from the anchor",
     {clickLot(8), clickLot(10, kShift), filter("l"), heading("LEGAL"), heading("LEGAL"), heading("LEGAL"),
      filter(""), clickLot(12, kShift)},
     {8, 9, 10, 11, 12},
     12},
    {"a plain click on the one lot shown selected makes it the only one",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), clickLot(8), filter("")},
     {8},
     8},
    {"a plain arrow key onto the one lot shown selected makes it the only one",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), clickLot(10, kCtrl), clickLot(10, kCtrl), key(Qt::Key_Up),
      filter("")},
     {8},
     8},
    {"the map's two lots, a filter typed and cleared, a Shift-click",
     {map({5, 9}), filter("l"), filter(""), clickLot(11, kShift)},
     {9, 10, 11},
     11},
    {"the map's selection under a filter lets the hidden lots go",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), map({10, 12}), filter("")},
     {10, 12},
     0},
    {"the map's selection under a filter keeps the lots it hides",
     {clickLot(8), filter("l"), map({5, 10}), filter("")},
     {5, 10},
     0},
    {"a right click on a lot not selected under a filter chooses it alone",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), rightClickLot(10), filter("")},
     {10},
     10},
    {"a right click on the lot shown selected under a filter keeps the hidden lots",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), rightClickLot(8), filter("")},
     {5, 8},
     0},
    {"the commands under a filter write the lots shown selected alone",
     {clickLot(5), clickLot(8, kCtrl), clickLot(10, kCtrl), filter("l")},
     {8, 10},
     10},
    {"B deletes a hidden chosen lot under a filter",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), bDelete(5), filter("")},
     {8},
     0},
    {"B deletes the lot shown selected under a filter",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), bDelete(8), filter("")},
     {5},
     0},
    {"B adds a lot the filter shows",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), bAdd(30), filter("")},
     {5, 8},
     0},
    {"Shift+PgDown under a filter runs over the rows shown",
     {clickLot(17), filter("l"), key(Qt::Key_PageDown, kShift), filter("")},
     {17, 18, 19},
     19},
    {"B takes the chosen lot out of the filter and back in",
     {clickLot(8), clickLot(10, kCtrl), filter("l"), bStatus(8, "H"), bStatus(8, "L")},
     {8, 10},
     0},
    {"B takes the chosen lot out of the filter and back in, cleared",
     {clickLot(8), clickLot(10, kCtrl), filter("l"), bStatus(8, "H"), bStatus(8, "L"), filter("")},
     {8, 10},
     0},
    {"Ctrl-click off the only selected lot", {clickLot(5), clickLot(5, kCtrl)}, {}, 5},
    {"Ctrl+Space off the only selected lot", {clickLot(5), key(Qt::Key_Space, kCtrl)}, {}, 5},
    {"Refresh after the only lot is Ctrl-clicked off selects none",
     {clickLot(5), clickLot(5, kCtrl), {Step::Refresh}},
     {},
     5},
    {"a filter typed and cleared after the only lot is Ctrl-clicked off selects none",
     {clickLot(5), clickLot(5, kCtrl), filter("l"), filter("")},
     {},
     0},
    {"a heading sort under a filter showing none of the chosen lots keeps the hidden one",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), clickLot(8, kCtrl), heading("LEGAL"), filter("")},
     {5},
     0},
    {"the map's selection, a filter and a heading sort",
     {map({5, 8}), filter("l"), heading("PARCELTYPE"), filter("")},
     {5, 8},
     0},
    {"a heading sort after the only lot is Ctrl-clicked off selects none",
     {clickLot(5), clickLot(5, kCtrl), heading("LEGAL")},
     {},
     5},
    {"Ctrl-click off the only lot shown selected under a filter",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), clickLot(8, kCtrl)},
     {},
     8},
    {"Ctrl-click off the only lot shown selected under a filter, cleared",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), clickLot(8, kCtrl), filter("")},
     {5},
     0},
    // The cursor rests on lot 8, in lot 5's place; Ctrl+Down moves it on.
    {"Ctrl+Space under a filter adds to the hidden lots",
     {clickLot(5), filter("l"), key(Qt::Key_Down, kCtrl), key(Qt::Key_Space, kCtrl), filter("")},
     {5, 10},
     0},
    {"Shift+Down under a filter runs over the rows shown",
     {clickLot(4), filter("l"), key(Qt::Key_Down, kShift), key(Qt::Key_Down, kShift), filter("")},
     {4, 8, 10},
     10},
    {"Ctrl+A under a filter lets the hidden lots go",
     {clickLot(5), filter("l"), key(Qt::Key_A, kCtrl), filter("h"), filter("")},
     {1, 2, 4, 8, 10, 11, 12, 13, 15, 17, 18, 19},
     0},
    {"Refresh under a filter chooses nothing",
     {clickLot(5), clickLot(8, kCtrl), filter("l"), {Step::Refresh}, filter("")},
     {5, 8},
     0},
};

// Adds to the shared fixture the steps and checks both kinds of test here use: start() first, then
// take() for each step, then the expect methods. The command check comes last, as it writes to the
// lots and can delete them.
class ChoiceUnderFilterFlow : public ClerksPlaceFixture {
protected:
    ChoiceUnderFilterFlow() : ClerksPlaceFixture(kClerkB) {}

    void start() { startInBlock(); }

    // Null when the window has no such header, so typeFilter() asserts on the result before it
    // types.
    QLineEdit *statusFilter() const
    {
        auto *header = window->findChild<FilterHeader *>("dgCardsHeader");
        return header ? header->Editor(columnOf("STATUS")) : nullptr;
    }

    // A filter text typed over the last, key by key, as the clerk does.
    void typeFilter(const QString &text)
    {
        // The tool is a toggle, so it is triggered only while the bar is off; a second trigger
        // would switch it off again.
        if (!window->abrMain().Tool("btnFilterBar")->isChecked())
            window->abrMain().Tool("btnFilterBar")->trigger();
        QLineEdit *field = statusFilter();
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        // End puts the cursor behind the text. From the start of the field Backspace would delete
        // nothing, and the loop below would not finish.
        QTest::keyClick(field, Qt::Key_End);
        while (!field->text().isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Carries out one step and waits for the window to settle, so that the next step or check sees
    // its outcome. A failed ASSERT leaves only this method, which is why callers look at
    // HasFatalFailure() after each call.
    void take(const Step &s)
    {
        switch (s.kind) {
        case Step::Click: {
            // The lot is looked for among the rows shown, so a step that clicks a lot the filter
            // hides fails here instead of clicking some other row.
            const int row = int(pinsShown().indexOf(lot(s.lot)));
            ASSERT_GE(row, 0) << lot(s.lot).toStdString();
            clickRow(row, s.modifiers);
            break;
        }
        case Step::RightClick: {
            const int row = int(pinsShown().indexOf(lot(s.lot)));
            ASSERT_GE(row, 0) << lot(s.lot).toStdString();
            const QModelIndex at = dgCards->model()->index(row, 0);
            dgCards->scrollTo(at);
            // Planned before the click that opens the menu. The text matches no item, so nothing
            // is chosen.
            chooseFromMenu(QStringLiteral("no item"));
            rightClick(dgCards, dgCards->visualRect(at));
            break;
        }
        case Step::Key:
            // Typing a filter leaves the focus in its field, so the grid takes it back before the
            // key.
            dgCards->setFocus();
            QTest::keyClick(dgCards, s.key, s.modifiers);
            break;
        case Step::Heading: {
            const int column = columnOf(s.text);
            ASSERT_GE(column, 0);
            QHeaderView *header = dgCards->horizontalHeader();
            // The heading's caption stands above the filter bar.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 4, 4));
            break;
        }
        case Step::Filter:
            typeFilter(s.text);
            break;
        case Step::Map: {
            // The map names parcels by id and not by PIN. The ids come from the sample project and
            // not from the grid, so lots the filter hides can be sent as well.
            QStringList ids;
            for (int n : s.lots)
                ids << QString::number(sample->ParcelId(lot(n)));
            // Read before the message goes out. Read afterwards, the counter might already have
            // risen, and the wait for a higher value would run out.
            const long runs = m_state->selectionHubRuns;
            harness->SendRaw(("idselected," + ids.join(',') + "\r\n").toLatin1());
            ASSERT_TRUE(ListenerHarness::WaitFor([&] { return m_state->selectionHubRuns > runs; }));
            break;
        }
        case Step::BDelete:
            clerkB("DELETE FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + lot(s.lot) + "'");
            window->abrMain().Tool("btnRefresh")->trigger();
            break;
        case Step::BAdd:
            clerkB("INSERT INTO " + quotedTable("PARCELS") +
                   " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"STATUS\", \"LEGAL\") VALUES ('" + lot(s.lot) +
                   "', 'Y', 3, 'L', 'ADDED BY B')");
            window->abrMain().Tool("btnRefresh")->trigger();
            break;
        case Step::BStatus:
            clerkB("UPDATE " + quotedTable("PARCELS") + " SET \"STATUS\"='" + s.text + "' WHERE \"PIN\"='" +
                   lot(s.lot) + "'");
            // Shares the trigger of the case below, so BStatus has to stay directly above Refresh.
            [[fallthrough]];
        case Step::Refresh:
            window->abrMain().Tool("btnRefresh")->trigger();
            break;
        }
        ASSERT_TRUE(WindowSettled(*window));
    }

    // Sorted, because the result is compared as a list with selectedPins(); the order in which a
    // case names its lots then does not matter.
    QStringList pinsOf(QList<int> lots) const
    {
        QStringList pins;
        for (int n : lots)
            pins << lot(n);
        pins.sort();
        return pins;
    }

    // Panel 2 and the tools follow the rows the grid shows selected.
    void expectFollowers(const QStringList &selected)
    {
        EXPECT_EQ(panel(2), QString::number(selected.size()));
        EXPECT_EQ(window->abrMain().Tool("btnDelete")->isEnabled(), !selected.isEmpty());
        // One active lot among those selected is enough to offer Retire, and an empty selection
        // leaves this false.
        bool active = false;
        for (const QString &pin : selected)
            active = active || value(pin, "ACTIVE") == "Y";
        EXPECT_EQ(window->abrMain().Tool("btnRetire")->isEnabled(), active);
        // The ids the commands would get must match in number the rows shown selected, so chosen
        // lots that a filter hides must not be among them.
        EXPECT_EQ(window->Services().parcels->SelectedParcelIds().size(), selected.size());
    }

    // Each lot of the block: "PARCELTYPE/STATUS/ACTIVE"; a lot deleted is not there.
    QMap<QString, QString> block() const
    {
        // A STATUS of NULL reads as an empty text, giving for example "3//Y"; the checks below
        // take the empty middle part as the mark of an unlinked lot. The map keeps its PINs
        // sorted, so lists made from it compare directly with sorted selections.
        QMap<QString, QString> lots;
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"PIN\", \"PARCELTYPE\", \"STATUS\", \"ACTIVE\" FROM " +
                           quotedTable("PARCELS") + " WHERE \"PIN\" LIKE '0104001%'"));
        while (q.next())
            lots[q.value(0).toString()] =
                q.value(1).toString() + '/' + q.value(2).toString() + '/' + q.value(3).toString();
        return lots;
    }

    // The lots whose row `now` holds otherwise than `before` (or not at all).
    static QStringList changed(const QMap<QString, QString> &before, const QMap<QString, QString> &now)
    {
        // A deleted lot counts as changed, since value() gives an empty text for a missing key.
        // Only the keys of before are walked, so a lot that is new in now is not reported.
        QStringList pins;
        for (auto it = before.begin(); it != before.end(); ++it)
            if (now.value(it.key()) != it.value())
                pins << it.key();
        return pins;
    }

    // The card menu on the first lot shown selected, which keeps the selection.
    void cardMenuOnSelection(const QString &item, const QStringList &selected)
    {
        const int row = int(pinsShown().indexOf(selected.first()));
        ASSERT_GE(row, 0);
        const QModelIndex at = dgCards->model()->index(row, 0);
        dgCards->scrollTo(at);
        // Emptied first, so that items from an earlier menu cannot pass for this one in the last
        // assertion.
        offered.clear();
        chooseFromMenu(item);
        rightClick(dgCards, dgCards->visualRect(at));
        ASSERT_FALSE(offered.isEmpty()) << "no card menu";
    }

    // Change Parcel Type, Delete Unknown, Force and Retire in turn on the
    // selection shown: each writes exactly the lots it applies to of those
    // the grid shows selected, and no other lot is touched.
    void expectCommandsWriteExactly(const QStringList &selected)
    {
        // Kept unchanged to the end for the final check across all four commands, while before is
        // taken anew for single ones. The order counts: each command works on the lots and the
        // selection the one before it left.
        const QMap<QString, QString> start = block();
        QStringList expected;
        if (!selected.isEmpty()) {
            cardMenuOnSelection("mnuCondoCommon", selected);
            ASSERT_TRUE(WindowSettled(*window));
            // The first part is PARCELTYPE. Lots that already have type 1 need no write, so they
            // are left out of what is expected to change.
            for (const QString &pin : selected)
                if (start.value(pin).section('/', 0, 0) != "1")
                    expected << pin;
            EXPECT_EQ(changed(start, block()), expected) << "Change Parcel Type";
        }
        QMap<QString, QString> before = block();
        // The answer is planned first because the question comes up while trigger() runs.
        prompter.planYesNo(true);
        window->abrMain().Tool("btnDelete")->trigger();
        ASSERT_TRUE(WindowSettled(*window));
        const QStringList deleted = changed(before, block());
        for (const QString &pin : deleted)
            EXPECT_TRUE(selected.contains(pin) && before.value(pin).section('/', 1, 1).isEmpty())
                << "Delete Unknown deleted " << pin.toStdString();
        QStringList unlinked;
        for (const QString &pin : selected)
            if (before.value(pin).section('/', 1, 1).isEmpty())
                unlinked << pin;
        // The loop above checks which lots went: selected ones with no STATUS. This compares only
        // whether something was deleted with whether there was something to delete.
        EXPECT_EQ(deleted.isEmpty(), unlinked.isEmpty()) << "Delete Unknown";
        QStringList left;
        for (const QString &pin : selected)
            if (!deleted.contains(pin))
                left << pin;
        // Deleted lots must leave the selection and the others must stay in it, since Force and
        // Retire go on with exactly these.
        EXPECT_EQ(selectedPins(), left) << "after Delete Unknown";
        if (!left.isEmpty()) {
            before = block();
            int linked = 0;
            for (const QString &pin : left)
                linked += before.value(pin).section('/', 1, 1).isEmpty() ? 0 : 1;
            // Force is expected to bring all lots to the state fewer of them have, and to linked
            // on a tie. With two linked and one unlinked, 2 <= 1 is false, so the two linked lots
            // change; with one linked and two unlinked, 1 <= 2 is true, so the two unlinked ones
            // do.
            const bool toLinked = linked <= left.size() - linked;
            QStringList forced;
            // With toLinked true this picks the lots whose STATUS is empty, otherwise those that
            // have one: the lots not yet in the wanted state.
            for (const QString &pin : left)
                if (before.value(pin).section('/', 1, 1).isEmpty() == toLinked)
                    forced << pin;
            prompter.planYesNo(true);
            cardMenuOnSelection("mnuForceParcel", left);
            ASSERT_TRUE(WindowSettled(*window));
            EXPECT_EQ(changed(before, block()), forced) << "Force";
        }
        expectRetireWritesExactly(pinsShown(), left);
        // Compared with the state before the first command, so a write to a lot outside the
        // selection shows up whichever command made it.
        QStringList touched = changed(start, block());
        for (const QString &pin : touched)
            EXPECT_TRUE(selected.contains(pin)) << "a lot not chosen was written: " << pin.toStdString();
    }
};

TEST_P(ChoiceUnderFilterFlow, EveryPathKeepsTheClerksChoiceByOneRule)
{
    for (const ChoiceCase &c : kCases) {
        SCOPED_TRACE(c.name);
        // Called again for each case, so that a sequence does not start from the choice, filter or
        // rows the last one left.
        start();
        // A skip raised inside start() returns only from start(), so the test has to leave by
        // itself.
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        for (const Step &s : c.steps) {
            take(s);
            ASSERT_FALSE(HasFatalFailure());
        }
        const QStringList expected = pinsOf(c.selected);
        EXPECT_EQ(selectedPins(), expected) << pinsShown().join(" ").toStdString();
        if (c.current != 0) {
            EXPECT_EQ(currentPin(), lot(c.current));
        }
        // Panel and tools are checked before the commands run, because those change the rows and
        // the selection that expected describes.
        expectFollowers(expected);
        expectCommandsWriteExactly(expected);
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
    }
}

// Change Parcel Type lets go of the lots shown selected that have the type
// already; the lots a filter hides stay chosen, unwritten.
TEST_P(ChoiceUnderFilterFlow, ChangeParcelTypeUnderAFilterKeepsTheHiddenLots)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    // Written straight to the database, so the first step below is a Refresh: the grid has to know
    // lot 8 as type 1 before the lots are chosen.
    exec("UPDATE " + quotedTable("PARCELS") + " SET \"PARCELTYPE\"=1 WHERE \"PIN\"='" + lot(8) + "'");
    for (const Step &s :
         {Step{Step::Refresh}, clickLot(5), clickLot(8, kCtrl), clickLot(10, kCtrl), filter("l")}) {
        take(s);
        ASSERT_FALSE(HasFatalFailure());
    }
    const QMap<QString, QString> before = block();
    // The menu opens on lot 8, which has the type already, while lot 10 is selected with it. Only
    // 10 is written and stays selected, 8 is let go, and hidden lot 5 comes back once the filter
    // is cleared, giving {5, 10}.
    cardMenuOnSelection("mnuCondoCommon", {lot(8)});
    ASSERT_TRUE(WindowSettled(*window));
    EXPECT_EQ(changed(before, block()), QStringList{lot(10)});
    EXPECT_EQ(selectedPins(), QStringList{lot(10)});
    take(filter(""));
    EXPECT_EQ(selectedPins(), pinsOf({5, 10}));
    EXPECT_EQ(panel(2), "2");
    EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
        << everything().toStdString();
}

// A plain account of the rule: the chosen lots, the lots a Shift range adds
// to (those chosen before the range began), and the anchor.
struct Choice {
    QSet<int> chosen, base;
    // 0 means no anchor. No lot has that number, so looking it up among the rows shown gives -1
    // and the Shift step is passed over.
    int anchor = 0;
};

TEST_P(ChoiceUnderFilterFlow, ASequenceFromAFixedSeedFollowsThePlainRule)
{
    start();
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    // The standard fixes the output of mt19937 for a given seed, so the sequence repeats wherever
    // the same rows are shown. The draws use % and not a standard distribution, whose results
    // differ between libraries.
    std::mt19937 random(107);
    const QStringList filters = {"", "l", "h", "", "b"};
    const QStringList headings = {"LEGAL", "ACTIVE", "PARCELTYPE"};
    Choice rule;
    // Undoes lot(): characters 7 to 9 of "0104001005000" are "005", which is lot 5.
    const auto lotOf = [](const QString &pin) { return pin.mid(7, 3).toInt(); };
    // Keeps the order of the grid, sorted or not, because a Shift range covers neighbouring rows
    // and not neighbouring lot numbers.
    const auto shownLots = [&] {
        QList<int> lots;
        for (const QString &pin : pinsShown())
            if (pin.startsWith("0104001"))
                lots << lotOf(pin);
        return lots;
    };
    QString filterText;
    for (int step = 0; step < 120; ++step) {
        const QList<int> shown = shownLots();
        // 0 to 3 need a row, 4 is a heading, and 5 and 6 both type a filter. With no row shown,
        // the first four turn into a filter, so the sequence can get back to a grid with rows.
        int what = int(random() % 7);
        if (shown.isEmpty() && what < 4)
            what = 5;
        const int pick = shown.isEmpty() ? 0 : shown.at(int(random() % shown.size()));
        QString told;
        switch (what) {
        case 0:
            told = QString("click %1").arg(pick);
            take(clickLot(pick));
            rule.chosen = rule.base = {pick};
            // Emptied so that a Shift range after a plain click replaces the whole choice: in lot
            // order, click 4 and Shift-click 6 give {4, 5, 6}, and a Shift-click on 5 then gives
            // {4, 5}.
            rule.base.clear();
            rule.anchor = pick;
            break;
        case 1:
            told = QString("Ctrl-click %1").arg(pick);
            take(clickLot(pick, kCtrl));
            // Taken before the lot is switched. With 5 chosen, a Ctrl-click on 8 leaves base {5}
            // and anchor 8, so a later Shift range adds its rows to 5.
            rule.base = rule.chosen;
            // remove() returns false when the lot was not in the set, so the two lines switch it
            // on or off.
            if (!rule.chosen.remove(pick))
                rule.chosen.insert(pick);
            rule.anchor = pick;
            break;
        case 2: {
            // A Shift range from an anchor the filter shows.
            const int from = int(shown.indexOf(rule.anchor));
            // Ends the step without a click or a check, as the rule here covers only ranges whose
            // anchor is shown.
            if (from < 0)
                continue;
            told = QString("Shift-click %1 from %2").arg(pick).arg(rule.anchor);
            take(clickLot(pick, kShift));
            const int to = int(shown.indexOf(pick));
            // Starts again from base, and leaves base and anchor alone, so the next Shift-click
            // replaces this range and does not add to it.
            rule.chosen = rule.base;
            // The range may run up or down. With 4, 8, 10 shown, anchor 10 and a click on 4, from
            // is 2 and to is 0, and all three lots are added.
            for (int i = qMin(from, to); i <= qMax(from, to); ++i)
                rule.chosen.insert(shown.at(i));
            break;
        }
        case 3:
            told = "Ctrl+A";
            take(key(Qt::Key_A, kCtrl));
            // Only the rows shown are taken, so chosen lots that the filter hides are let go here.
            rule.chosen = QSet<int>(shown.begin(), shown.end());
            rule.base.clear();
            rule.anchor = 0;
            break;
        case 4:
            told = "heading";
            // Sorting alters only the order of the rows, so the rule stays untouched; the next
            // pass reads the new order.
            take(heading(headings.at(int(random() % headings.size()))));
            break;
        default:
            filterText = filters.at(int(random() % filters.size()));
            told = "filter \"" + filterText + "\"";
            // The rule keeps its lots through a filter as well; those now hidden stay in chosen
            // and are only left out of the comparison below.
            take(filter(filterText));
            break;
        }
        ASSERT_FALSE(HasFatalFailure()) << told.toStdString();
        QStringList expected;
        // Read again and not taken from shown, since the step may have changed which rows the
        // filter lets through.
        for (int n : shownLots())
            if (rule.chosen.contains(n))
                expected << lot(n);
        expected.sort();
        // Fatal, because later steps build on this choice and would only repeat the first
        // difference.
        ASSERT_EQ(selectedPins(), expected) << "step " << step << ": " << told.toStdString();
        EXPECT_EQ(panel(2), QString::number(expected.size()))
            << "step " << step << ": " << told.toStdString();
    }
    // With the filter cleared the chosen lots it hid must show as selected again, so the whole
    // rule is compared and not just the visible part.
    take(filter(""));
    QStringList expected;
    for (int n : std::as_const(rule.chosen))
        expected << lot(n);
    // A QSet has no order of its own, so the list is sorted to match selectedPins().
    expected.sort();
    EXPECT_EQ(selectedPins(), expected);
    expectRetireWritesExactly(pinsShown(), expected);
}

// Runs each TEST_P above once for SQLite and once for PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, ChoiceUnderFilterFlow,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL), [](const auto &info) {
                             // Ends the test names with the backend; without it gtest would number
                             // them.
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace choice_under_filter

// A command acts on what the clerk chose when giving it, through the main
// window on SQLite and PostgreSQL: whatever the clerk clicks, filters or
// opens, and whatever the map selects, while the command waits for the map
// (or while its question stands), the map hears of the lots chosen and the
// register writes those, and no other. During every wait on the map the
// wait pointer shows and status panel 3 names the command.
//
// And one box at a time: a map selection or a map question that comes
// while the maintenance page asks "Save the changes to parcel ...?" waits
// until the clerk has answered, then is handled as if it came then.

#include "MapRegisterFixture.h"
#include "SamplePins.h"

#include "platform/grid/FilterHeader.h"

#include <QGuiApplication>
#include <QTimer>

namespace chosen_at_command {

using map_register::Lot5;
using map_register::Lot6;
using map_register::Lot9;

enum class Register { SQLite, PostgreSQL };

const char *nameOf(Register r)
{
    return r == Register::SQLite ? "SQLite" : "PostgreSQL";
}

// A command as the clerk gives it, on the lots chosen.
struct CommandCase {
    const char *name;
    QStringList chosen;
    QString other;       // the lot a step taken meanwhile moves to
    const char *tool;    // empty: the card menu's Force
    int yes;             // the questions the clerk answers Yes
    const char *mapWord; // the message that changes the map; empty: none
    const char *after;   // each chosen lot's "ACTIVE/STATUS" after, "gone" deleted; a prefix
    // The name the wait's status text gives the command; empty: the step
    // comes while the command's question stands, the map not asked.
    const char *waiting;
};

const CommandCase kCommands[] = {
    {"Link", {Lot5}, Lot6, "btnLink", 0, "LINK|", "Y/L", "Link"},
    {"LinkTwo", {Lot5, Lot6}, Lot9, "btnLink", 0, "LINK|", "Y/L", "Link"},
    {"Snake", {Lot5, Lot6}, Lot9, "btnSnakeLink", 0, "SNAKELINK|", "Y/L", "Link By Snake"},
    {"Remove", {Lot1}, Lot2, "btnRemoveLink", 1, "UNLINK|", "Y/NULL", "Unlink Parcels From Map"},
    {"Retire", {Lot1}, Lot2, "btnRetire", 0, "RETIRE|", "N/", "Retire"},
    {"Force", {Lot5}, Lot6, "", 0, "", "Y/L", ""},
    {"Delete", {Lot5}, Lot6, "btnDelete", 1, "", "gone", ""},
};

// What happens while the command waits.
enum class Meanwhile { Click, CtrlClick, ShiftRange, Filter, Folder, MapSelection };

const char *nameOf(Meanwhile m)
{
    switch (m) {
    case Meanwhile::Click:
        return "Click";
    case Meanwhile::CtrlClick:
        return "CtrlClick";
    case Meanwhile::ShiftRange:
        return "ShiftRange";
    case Meanwhile::Filter:
        return "Filter";
    case Meanwhile::Folder:
        return "Folder";
    case Meanwhile::MapSelection:
        return "MapSelection";
    }
    return "";
}

struct Case {
    Register reg;
    CommandCase command;
    Meanwhile meanwhile;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << nameOf(c.reg) << " " << c.command.name << " " << nameOf(c.meanwhile);
}

// Every command with every step the window lets in while it waits: while a
// question stands (Force, Delete) only the map reaches the window.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (Register r : {Register::SQLite, Register::PostgreSQL})
        for (const CommandCase &c : kCommands)
            for (Meanwhile m : {Meanwhile::Click, Meanwhile::CtrlClick, Meanwhile::ShiftRange,
                                Meanwhile::Filter, Meanwhile::Folder, Meanwhile::MapSelection})
                if (*c.waiting || m == Meanwhile::MapSelection)
                    all.push_back({r, c, m});
    return all;
}

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    return std::string(nameOf(info.param.reg)) + "_" + info.param.command.name + "_" +
           nameOf(info.param.meanwhile);
}

// The pointer and panel 3 as a command received by the map found them.
struct Seen {
    QString command;
    int pointer; // the override cursor's shape; -1 the ordinary pointer
    QString panel;
};

template <class Param> class Flow : public map_register::Fixture<::testing::TestWithParam<Param>> {
    using Base = map_register::Fixture<::testing::TestWithParam<Param>>;

protected:
    using Base::clickFolder;
    using Base::clickRow;
    using Base::dgCards;
    using Base::harness;
    using Base::panel;
    using Base::pinsShown;
    using Base::prompter;
    using Base::sample;
    using Base::st;
    using Base::window;

    void TearDown() override
    {
        prompter.whileShown = nullptr;
        QObject::disconnect(m_received);
        this->closeWindow();
        this->dropBeside();
        sample.reset();
    }

    void open(Register r)
    {
        harness->ClearLog();
        harness->Answers().ClearScripts();
        harness->Map() = ListenerMap();
        this->createSample(r == Register::PostgreSQL ? SampleBackend::PostgreSQL : SampleBackend::SQLite);
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->openBeside("chosen-direct-");
        ASSERT_NO_FATAL_FAILURE(this->openWithLotsLinked());
        harness->ClearLog();
        prompter.clear();
        // Every command the map takes in while the program waits: what the
        // clerk sees then.
        m_received = QObject::connect(
            &harness.listener(), &MapListener::commandReceived, window.get(), [this](const QString &logged) {
                const QCursor *pointer = QGuiApplication::overrideCursor();
                seen << Seen{logged, pointer ? int(pointer->shape()) : -1, panel(3)};
            });
    }

    QString idOf(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }
    int rowOf(const QString &pin) const { return int(pinsShown().indexOf(pin)); }

    // The filter bar shown, as the clerk had it before the command: no
    // tool starts while the map is asked.
    void showFilterBar()
    {
        if (!window->abrMain().Tool("btnFilterBar")->isChecked())
            window->abrMain().Tool("btnFilterBar")->trigger();
    }
    // A filter on the lot's figures of the PIN (the grid's fourth column).
    void typeFilter(const QString &text)
    {
        auto *header = window->template findChild<FilterHeader *>("dgCardsHeader");
        QLineEdit *field = header ? header->Editor(3) : nullptr;
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, text);
    }

    // The map selects the lot; waits a moment for the window to show it
    // (it may wait, rightly, for a box to be answered).
    void mapSelects(const QString &pin)
    {
        const long runs = st->selectionHubRuns;
        harness->SendRaw(("idselected," + idOf(pin) + "\r\n").toLatin1());
        ListenerHarness::WaitFor([&] { return st->selectionHubRuns > runs; }, 400);
    }

    QList<Seen> seen;
    QMetaObject::Connection m_received;
};

class ChosenAtCommandFlow : public Flow<Case> {
protected:
    void SetUp() override { open(GetParam().reg); }

    void take(Meanwhile m, const CommandCase &c)
    {
        switch (m) {
        case Meanwhile::Click:
            clickRow(rowOf(c.other));
            break;
        case Meanwhile::CtrlClick:
            clickRow(rowOf(c.other), Qt::ControlModifier);
            break;
        case Meanwhile::ShiftRange:
            clickRow(rowOf(c.other), Qt::ShiftModifier);
            break;
        case Meanwhile::Filter:
            // Shows the other lot, and hides the chosen ones.
            typeFilter(c.other.mid(9, 1));
            break;
        case Meanwhile::Folder:
            clickFolder("C0104003");
            break;
        case Meanwhile::MapSelection:
            mapSelects(c.other);
            break;
        }
        ListenerHarness::WaitFor([&] { return !window->ReadsPending(); });
    }

    // The command given on the chosen lots, the step taken while its first
    // wait on the map (held by the map until then) or its question stands.
    void give(const CommandCase &c, Meanwhile m)
    {
        if (m == Meanwhile::Filter)
            showFilterBar();
        selectInBlock(c.chosen);
        ASSERT_EQ(selectedPins(), c.chosen);
        harness->ClearLog();
        seen.clear();
        bool taken = false;
        QMetaObject::Connection step;
        if (*c.waiting) {
            harness->Answers().Script("VERIFYEDITSTATE", ListenerAnswers::Scripted::Held);
            step = QObject::connect(&harness.listener(), &MapListener::commandReceived, window.get(),
                                    [&](const QString &logged) {
                                        if (logged != "VERIFYEDITSTATE" || std::exchange(taken, true))
                                            return;
                                        QTimer::singleShot(0, window.get(), [&] {
                                            take(m, c);
                                            harness->Answers().ClearScripts();
                                            harness->CatchUp();
                                        });
                                    });
        } else {
            prompter.whileShown = [&](const ScriptedPrompter::Shown &) {
                if (std::exchange(taken, true))
                    return;
                take(m, c);
                // The box's own event loop turns meanwhile.
                QTest::qWait(200);
            };
        }
        for (int i = 0; i < c.yes; ++i)
            prompter.planYesNo(true);
        if (*c.tool)
            tool(c.tool);
        else
            act(map_register::Command::Force);
        QObject::disconnect(step);
        prompter.whileShown = nullptr;
        harness->Answers().ClearScripts();
        EXPECT_TRUE(taken) << "the step was taken while the command waited";
        settle();
    }

    // The ids the map heard the command's messages name.
    QStringList idsHeard(const QString &word) const
    {
        QStringList ids;
        for (const QString &line : harness.Heard())
            if (line.startsWith(word))
                for (const QString &id : line.section('|', 1, 1).split(',', Qt::SkipEmptyParts))
                    ids << id;
        ids.sort();
        return ids;
    }
};

} // namespace chosen_at_command

using namespace chosen_at_command;

// The map hears of the lots chosen, the register writes those and keeps
// the others as they were; the clerk saw the wait pointer and the
// command's name in panel 3 during every wait on the map.
TEST_P(ChosenAtCommandFlow, TheCommandActsOnTheLotsChosenWhenGiven)
{
    const CommandCase &c = GetParam().command;
    const QString otherBefore = parcel(c.other);
    ASSERT_NO_FATAL_FAILURE(give(c, GetParam().meanwhile));

    if (*c.mapWord) {
        QStringList chosenIds;
        for (const QString &pin : c.chosen)
            chosenIds << idOf(pin);
        chosenIds.sort();
        EXPECT_EQ(idsHeard(c.mapWord), chosenIds) << harness.Heard().join("\n").toStdString();
    }
    for (const QString &pin : c.chosen)
        EXPECT_TRUE(parcel(pin).startsWith(c.after))
            << pin.toStdString() << ": " << parcel(pin).toStdString() << "\n"
            << everything().toStdString();
    EXPECT_EQ(parcel(c.other), otherBefore) << "the lot the clerk never chose";
    EXPECT_EQ(parcel(Lot9 == c.other ? Lot2 : Lot9), Lot9 == c.other ? "Y/L" : "Y/NULL");

    // The clerk moved on while the map was asked: the box that ends Retire
    // names the lot it retired.
    if (QString(c.name) == "Retire") {
        const QStringList done = told().filter("retired successfully");
        ASSERT_EQ(done.size(), 1) << everything().toStdString();
        if (selectedPins() != c.chosen) {
            EXPECT_EQ(done[0], "Parcel retired successfully.\r\nThe parcel retired is " + Lot1 + ".");
        }
    }

    if (!*c.waiting)
        return;
    const QString waitingText = QStringLiteral("\"%1\" is waiting for the map.").arg(c.waiting);
    int waits = 0;
    for (const Seen &s : seen) {
        // Sent without a wait: the link queue's entries, the map selection's "SELECT".
        if (s.command.startsWith("LINK|") || s.command == "SELECT")
            continue;
        ++waits;
        EXPECT_EQ(s.pointer, int(Qt::WaitCursor)) << s.command.toStdString();
        EXPECT_EQ(s.panel, waitingText) << s.command.toStdString();
    }
    EXPECT_GT(waits, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the wait pointer goes with the wait";
    EXPECT_NE(panel(3), waitingText);
}

INSTANTIATE_TEST_SUITE_P(Commands, ChosenAtCommandFlow, ::testing::ValuesIn(cases()), caseName);

namespace chosen_at_command {

// What the map sends while the leave question stands.
enum class Arrival { MapSelection, MapQuestion };

struct LeaveCase {
    Register reg;
    Arrival arrival;
    DialogResult answer;
};

void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << nameOf(c.reg) << " " << int(c.arrival) << " " << int(c.answer);
}

std::string leaveName(const ::testing::TestParamInfo<LeaveCase> &info)
{
    const DialogResult a = info.param.answer;
    return std::string(nameOf(info.param.reg)) + "_" +
           (info.param.arrival == Arrival::MapSelection ? "MapSelection" : "MapQuestion") + "_" +
           (a == DialogResult::Yes  ? "Save"
            : a == DialogResult::No ? "Discard"
                                    : "Cancel");
}

std::vector<LeaveCase> leaveCases()
{
    std::vector<LeaveCase> all;
    for (Register r : {Register::SQLite, Register::PostgreSQL})
        for (Arrival a : {Arrival::MapSelection, Arrival::MapQuestion})
            for (DialogResult d : {DialogResult::Yes, DialogResult::No, DialogResult::Cancel})
                all.push_back({r, a, d});
    return all;
}

class LeaveQuestionFlow : public Flow<LeaveCase> {
protected:
    void SetUp() override { open(GetParam().reg); }

    QString legal(const QString &pin) const
    {
        return held("SELECT \"LEGAL\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'")
            .toString();
    }
};

} // namespace chosen_at_command

// Lot 5's legal description typed, the clerk clicks lot 6: while "Save the
// changes to parcel ...?" stands the map selects lot 9, or asks whether to
// unlink lot 2 it could not locate. That waits until the clerk has answered,
// and is then handled as if it came then; no box stands over another, and
// the question has Save, Discard and Cancel on every path.
TEST_P(LeaveQuestionFlow, AMapReplyWaitsUntilTheLeaveQuestionIsAnswered)
{
    const LeaveCase c = GetParam();
    const QString stored = legal(Lot5);
    typeLegalDescription(Lot5, "typed while the map spoke");
    ASSERT_FALSE(HasFatalFailure());
    prompter.clear();

    int standing = 0;
    QStringList overAnother;
    bool arrived = false;
    prompter.whileShown = [&](const ScriptedPrompter::Shown &box) {
        if (standing > 0)
            overAnother << box.text;
        ++standing;
        if (box.kind == ScriptedPrompter::Kind::SaveDiscardCancel && !std::exchange(arrived, true)) {
            if (c.arrival == Arrival::MapSelection)
                harness->SendRaw(("idselected," + idOf(Lot9) + "\r\n").toLatin1());
            else
                harness->SendRaw(("located," + idOf(Lot2) + "\r\n").toLatin1());
            // The box's own event loop turns while it stands.
            QTest::qWait(300);
        }
        --standing;
    };
    prompter.planSaveDiscardCancel(c.answer);
    // Asked again for the selection that comes once the first is answered.
    if (c.answer == DialogResult::Cancel)
        prompter.planSaveDiscardCancel(DialogResult::Cancel);
    prompter.planYesNo(false);
    clickRow(rowOf(Lot6));
    settle();
    prompter.whileShown = nullptr;

    EXPECT_TRUE(arrived);
    EXPECT_EQ(overAnother, QStringList{}) << everything().toStdString();
    const QString question = "Save the changes to parcel " + Lot5 + "?";
    QStringList asked;
    for (const ScriptedPrompter::Shown &box : prompter.shown())
        if (box.kind != ScriptedPrompter::Kind::Message || !box.modeless)
            asked << box.text;
    const bool kept = c.answer == DialogResult::Cancel;
    if (c.arrival == Arrival::MapSelection) {
        // Handled once answered: a second question while the typed values
        // stay, else the map's lot chosen.
        EXPECT_EQ(asked, (kept ? QStringList{question, question} : QStringList{question}));
        EXPECT_EQ(selectedPins(), QStringList{kept ? Lot5 : Lot9});
    } else {
        ASSERT_EQ(asked.size(), 2) << everything().toStdString();
        EXPECT_EQ(asked[0], question);
        EXPECT_TRUE(asked[1].startsWith("Unable to locate")) << asked[1].toStdString();
        EXPECT_EQ(selectedPins(), QStringList{kept ? Lot5 : Lot6});
        EXPECT_EQ(parcel(Lot2), "Y/L") << "not unlinked: the clerk said No";
    }
    for (const ScriptedPrompter::Shown &box : prompter.shown()) {
        if (box.text == question) {
            EXPECT_EQ(box.kind, ScriptedPrompter::Kind::SaveDiscardCancel);
        }
    }
    EXPECT_EQ(legal(Lot5), c.answer == DialogResult::Yes ? "typed while the map spoke" : stored);
    if (kept) {
        QLineEdit *box = maintenanceBox("LEGAL");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "typed while the map spoke");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LeaveQuestionFlow, ::testing::ValuesIn(leaveCases()), leaveName);

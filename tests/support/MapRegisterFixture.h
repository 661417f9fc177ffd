#pragma once

// What the flows of the map beside the register share (MapRegisterApartFlow,
// MapRegisterRightsFlow): a second clerk's connection that reads the
// register beside the program, the window opened with lots 1 and 2 linked
// on the map and in the register, the clerk's commands on the lots they
// work on through the tools and the card menu, a Link whose first answer
// the map holds, and the boxes the clerk was told.

#include "MainWindowFlow.h"
#include "SamplePins.h"

#include "base/state/ProgramState.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <memory>

// A namespace of its own: the test files of a folder build as one unit.
namespace map_register {

inline const QString Lot5 = "0104001005000";
inline const QString Lot6 = "0104001006000";
inline const QString Lot9 = "0104001009000";
// A condominium's common area and two of its units, in block 3.
inline const QString Area = "0104003010000";
inline const QStringList Units{"0104003010009", "0104003010010"};

// A command through the window.
enum class Command {
    Retire,
    RetireTwo,
    UnRetire,
    Delete,
    Force,
    Link,
    LinkAgain,
    LinkRun,
    Condo,
    Snake,
    Remove
};

template <class Base> class Fixture : public MainWindowFixture<Base> {
    using Window = MainWindowFixture<Base>;

protected:
    using Window::answerMenusWith;
    using Window::closeWindow;
    using Window::dgCards;
    using Window::harness;
    using Window::node;
    using Window::openOtherClerk;
    using Window::openWindow;
    using Window::pinAt;
    using Window::pinsShown;
    using Window::prompter;
    using Window::quotedTable;
    using Window::rowsOf;
    using Window::sample;
    using Window::selectInBlock;
    using Window::selectInFolder;
    using Window::trvCard;
    using Window::window;

    // The second clerk's connection, under a name led by `prefix`.
    void openBeside(const QString &prefix)
    {
        m_direct = prefix + QUuid::createUuid().toString(QUuid::Id128);
        openOtherClerk(m_direct);
    }
    void dropBeside()
    {
        if (m_direct.isEmpty())
            return;
        QSqlDatabase::database(m_direct, false).close();
        QSqlDatabase::removeDatabase(m_direct);
        m_direct.clear();
    }
    // Lots 1 and 2 linked on the map, the window open on the sample as it
    // stands, the Integration tool off, the task types of Retire, Unretire
    // and Delete read, and the card menu answered with `choose`.
    void openWithLotsLinked()
    {
        for (const QString &pin : {Lot1, Lot2})
            harness->Map().Link(sample->ParcelId(pin));
        st = std::make_unique<ProgramState>();
        openWindow(*st);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(harness.WaitForLog(1));
        window->abrMain().Tool("btnIntegration")->setChecked(false);
        for (auto [name, id] :
             {std::pair{"RETIRE", &st->retireTaskTypeID}, std::pair{"UNRETIRE", &st->unretireTaskTypeID},
              std::pair{"DELETE", &st->deleteTaskTypeID}})
            *id = held(QString("SELECT \"ID\" FROM \"TaskTypes\" WHERE \"Name\"='%1'").arg(name)).toInt();
        for (auto [name, id] :
             {std::pair{"RETIRE", &st->retireTransTypeID}, std::pair{"UNRETIRE", &st->unretireTransTypeID}})
            *id = held(QString("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\"='%1'").arg(name)).toInt();
        answerMenusWith(choose);
        ASSERT_EQ(parcel(Lot1), "Y/L");
        ASSERT_EQ(parcel(Lot5), "Y/NULL");
    }

    // --- What the register holds, read beside the program.
    QVariant held(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_direct, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    qint64 id(const QString &pin) const
    {
        return held("SELECT \"ID\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin + "'")
            .toLongLong();
    }
    QString parcel(const QString &pin) const
    {
        QSqlQuery q(QSqlDatabase::database(m_direct, false));
        q.exec("SELECT \"ACTIVE\", \"STATUS\" FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + pin +
               "'");
        if (!q.next())
            return "gone";
        return q.value(0).toString() + "/" + (q.value(1).isNull() ? QString("NULL") : q.value(1).toString());
    }
    QStringList dump() const
    {
        return rowsOf({"Tasks", "Transactions", "PARCELS"}, QSqlDatabase::database(m_direct, false));
    }

    // --- The clerk's commands.
    void answerNextMenu(const QString &item) override { choose = item; }
    void tool(const char *name) { window->abrMain().Tool(name)->trigger(); }
    // The lots the command works on, selected while the register is there.
    void select(Command c)
    {
        switch (c) {
        case Command::Retire:
        case Command::Remove:
        case Command::LinkAgain:
            selectInBlock({Lot1});
            break;
        case Command::RetireTwo:
            selectInBlock({Lot1, Lot2});
            break;
        case Command::Link:
        case Command::Delete:
        case Command::Force:
            selectInBlock({Lot5});
            break;
        case Command::LinkRun:
            selectInBlock({Lot5, Lot6, Lot9});
            break;
        case Command::Condo:
            selectInBlock3(QStringList{Area} + Units);
            break;
        case Command::Snake:
            selectInBlock({Lot5, Lot6});
            break;
        case Command::UnRetire:
            selectInBlock({Lot3});
            break;
        }
        QCoreApplication::processEvents();
    }
    void selectInBlock3(const QStringList &pins) { ASSERT_EQ(selectInFolder("0104003", pins), pins.size()); }
    // The command on the selected lots, as the clerk gives it; every
    // question answered Yes.
    void act(Command c)
    {
        switch (c) {
        case Command::Retire:
        case Command::RetireTwo:
            tool("btnRetire");
            break;
        case Command::Link:
        case Command::LinkRun:
        case Command::Condo:
            tool("btnLink");
            break;
        case Command::LinkAgain:
            prompter.planYesNo(true);
            tool("btnLink");
            break;
        case Command::Snake:
            tool("btnSnakeLink");
            break;
        case Command::Remove:
            prompter.planYesNo(true);
            tool("btnRemoveLink");
            break;
        case Command::UnRetire:
            tool("btnUnRetire");
            break;
        case Command::Delete:
            prompter.planYesNo(true);
            tool("btnDelete");
            break;
        case Command::Force: {
            prompter.planYesNo(true);
            const int row = int(pinsShown().indexOf(Lot5));
            ASSERT_GE(row, 0);
            choose = "mnuForceParcel";
            const QRect cell = dgCards->visualRect(dgCards->model()->index(row, 0));
            QTest::mousePress(dgCards->viewport(), Qt::RightButton, {}, cell.center());
            QTest::mouseRelease(dgCards->viewport(), Qt::RightButton, {}, cell.center());
            break;
        }
        }
        QCoreApplication::processEvents();
    }
    void run(Command c)
    {
        select(c);
        act(c);
    }
    // The command (a Link) sent, the map holding its first answer.
    void runWithAnswerHeld(Command c)
    {
        harness->Answers().Script("LINK", ListenerAnswers::Scripted::Held);
        run(c);
        ASSERT_TRUE(ListenerHarness::WaitFor([&] { return harness->HeldAnswers() == 1; }))
            << harness.Heard().join("\n").toStdString();
        harness->Answers().ClearScripts();
    }

    // --- What the clerk was told.
    // The boxes that tell the clerk something (questions aside).
    QStringList told() const
    {
        QStringList texts;
        for (const ScriptedPrompter::Shown &box : prompter.shown())
            if (box.kind == ScriptedPrompter::Kind::Message ||
                box.kind == ScriptedPrompter::Kind::ErrorReport)
                texts << box.text;
        return texts;
    }
    QString everything() const { return prompter.texts().join("\n---\n"); }
    // What the map heard that starts with one of the words, in order.
    QStringList heardOf(const QStringList &words) const
    {
        QStringList heard;
        for (const QString &line : harness.Heard())
            for (const QString &word : words)
                if (line.startsWith(word))
                    heard << line;
        return heard;
    }
    // The window's reads have ended and what the map said since is handled.
    void settle()
    {
        ListenerHarness::WaitFor([&] { return !window->ReadsPending(); });
        QTest::qWait(300);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ProgramState> st;
    QString choose;
    QString m_direct;
};

} // namespace map_register

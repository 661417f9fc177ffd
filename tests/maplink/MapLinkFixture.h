/*
 * Gives a test a link that is fully wired but not yet connected. The constructor fills the program
 * state and the database, then builds the link on them; what the link does to the window lands in
 * RecordingWindow, and what it does to parcels is read back with the SQL helpers. Replies from the
 * listener arrive through the event loop, so connectToListener() and receive() wait for a
 * condition before they return.
 */
#pragma once

// A map link on a fresh program state, a window that records what the map
// link shows and calls, a small parcel register in SQLite, and the listener
// stand-in on a free port.

#include "ListenerHarness.h"
#include "QtPrinters.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"

#include "platform/linking/LinkingModel.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"
#include "maplink/MapLink.h"
#include "NullWindowPorts.h"
#include "maplink/MapLinkWindow.h"
#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

// The picture, captions and flags keep just their latest value, while calls keeps the order of the
// calls it logs. A hook runs after its call is logged and may use the link again; one that is not
// set is skipped.
struct RecordingWindow : NullMapLinkWindow {
    QString picture, caption, operation;
    bool connectEnabled = false, disconnectEnabled = false;
    QStringList calls;
    bool snakeStarted = false;
    std::function<void()> onLinkParcelRecord;
    std::function<void()> onSelected;
    std::function<void(const QString &ids)> onSnake;

    void SetConnectionPicture(const QString &key) override { picture = key; }
    void SetConnectToolsEnabled(bool c, bool d) override { connectEnabled = c, disconnectEnabled = d; }
    void SetGridCaption(const QString &text) override { caption = text; }
    void SetOperationText(const QString &text) override { operation = text; }
    // Shares the field with SetOperationText(), so the prefix is what tells a test which of the
    // two wrote last.
    void SetPassingOperationText(const QString &text) override { operation = "passing: " + text; }
    // The comma operator logs the call and then yields false; the list passed in is left as it
    // was.
    bool CheckForCompletedTasks(QList<long> &) override { return calls << "CheckForCompletedTasks", false; }
    void UpdateTaskTabGrid(int tab, bool ask) override
    {
        calls << QString("UpdateTaskTabGrid(%1,%2)").arg(tab).arg(ask ? "true" : "false");
    }
    void RefreshGrids() override { calls << "RefreshGrids"; }
    void ParcelsSelectedFromMap(const QString &list, bool pins) override
    {
        // The two-argument arg() fills both places in one pass, so a percent sign inside the list
        // is not taken for a place marker.
        calls << QString("ParcelsSelectedFromMap(%1,%2)").arg(list, pins ? "true" : "false");
        if (onSelected)
            onSelected();
    }
    const clsTaskType *GetSelectedTaskTypeObject(long &) override
    {
        return calls << "GetSelectedTaskTypeObject", nullptr;
    }
    void ctAddNewGeoParcelsToGrid(const clsTaskType *, const QString &parcels) override
    {
        calls << "ctAddNewGeoParcelsToGrid(" + parcels + ")";
    }
    void LinkParcelRecordRemove(const QString &ids) override
    {
        calls << "LinkParcelRecordRemove(" + ids + ")";
    }
    void LinkParcelRecord(bool start) override
    {
        calls << QString("LinkParcelRecord(%1)").arg(start ? "true" : "false");
        if (onLinkParcelRecord)
            onLinkParcelRecord();
    }
    bool SnakeLinkStarted() const override { return snakeStarted; }
    void ConversationRenewed(bool afresh) override
    {
        calls << (afresh ? "ConversationRenewed" : "ConversationEndedNotConnected");
    }
    void LinkParcelRecordsBySnake(bool start, const QString &ids) override
    {
        calls << QString("LinkParcelRecordsBySnake(%1,%2)").arg(start ? "true" : "false", ids);
        if (onSnake)
            onSnake(ids);
    }
};

class MapLinkFixture : public ::testing::Test, protected BareProgramState {
protected:
    MapLinkFixture()
    {
        state.stateCode = "NM";
        state.county = "Lea";
        state.currentUserID = 7;
        auto project = std::make_shared<ProjectConnection>();
        project->setName("Sample");
        project->setDataSource("sqlite:/data/sample.db");
        project->setSchema("main");
        project->setUserName("admin");
        project->setPassword("s3cret");
        state.currentProject = project;
        state.linkingModel = std::make_unique<LinkingModel>();
        // Model 2 reads "Parcel Polygon" in the captions. With model 0 the link would not connect
        // at all.
        state.linkingModel->setModel(2);
        openDatabase();
        state.tblParcels = "Parcels";
        link = std::make_unique<MapLink>(state, window, window.news, window);
    }

    void openDatabase()
    {
        // Numbers the databases maplink-test-1, maplink-test-2 and so on, so tests run in one
        // process do not share a name.
        static int serial = 0;
        OpenMemoryDatabase(QString("maplink-test-%1").arg(++serial));
        exec("CREATE TABLE Parcels (ID INTEGER PRIMARY KEY, PIN TEXT, STATUS TEXT, ACTIVE TEXT DEFAULT 'Y')");
        exec("CREATE TABLE Tasks (ID INTEGER PRIMARY KEY, Type INTEGER, Status TEXT, TimeOpen TEXT)");
        exec("CREATE TABLE Transactions (ID INTEGER PRIMARY KEY, TaskID INTEGER, MasterID INTEGER, "
             "TypeID INTEGER, PIN TEXT, Role TEXT, TimeClose TEXT, UserCloseID INTEGER)");
        // One arg() call replaces both %1 marks: 5 gives ID 5 and PIN P-5. STATUS starts as NULL,
        // so linkedCount() begins at 0.
        for (int id : {5, 10, 1024, 1025})
            exec(QString("INSERT INTO Parcels (ID, PIN, STATUS) VALUES (%1, 'P-%1', NULL)").arg(id));
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(state.adoConnection));
        q.exec(sql);
        // A missing row and a failed statement both give an empty QVariant, so status() returns ""
        // for them just as it does for NULL.
        return q.next() ? q.value(0) : QVariant();
    }

    QString status(int id)
    {
        return scalar(QString("SELECT STATUS FROM Parcels WHERE ID=%1").arg(id)).toString();
    }
    int linkedCount() { return scalar("SELECT COUNT(*) FROM Parcels WHERE STATUS='L'").toInt(); }

    long replyStatus() { return state.linkingModel->ReplyStatus(); }

    // Connects and waits until the listener has the CONNECT message.
    void connectToListener()
    {
        link->ConnectToArcmap();
        ASSERT_TRUE(link->IsConnected());
        ASSERT_TRUE(harness.WaitForLog(1));
    }

    // Sends raw text from the listener and turns the event loop until the
    // condition holds.
    bool receive(const QByteArray &bytes, const std::function<bool()> &until)
    {
        harness->SendRaw(bytes);
        // Returns false if the condition still does not hold after HangGuardMs, so a lost reply
        // fails the test instead of hanging it.
        return ListenerHarness::WaitFor(until, HangGuardMs);
    }

    RecordingWindow window;
    ListenerHarness harness;
    // Declared last so that it is destroyed first: the link was given window and state, which must
    // outlive it.
    std::unique_ptr<MapLink> link;
};

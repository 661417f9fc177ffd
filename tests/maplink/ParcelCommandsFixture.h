/*
 * Sets up a sample project with a connected map link and the command objects that work on it, then
 * lets a test drive a command and read back its traces. A command asks the window for the selected
 * rows, talks to the listener, writes to the database and reports to the window and the prompter,
 * so the helpers read those four places. The window holds a reference to a pointer that SetUp()
 * fills, so neither it nor the helpers may touch the sample before SetUp() has run.
 */
#pragma once

// The parcel commands of the map link (retire, un-retire, delete, force,
// remove from the map) on the sample project, on SQLite and PostgreSQL, with
// the listener stand-in and a window whose grid selection is a list of PINs.
// The window records what the commands call of it; its task records are the
// task store's own.

#include "ListenerHarness.h"
#include "QtPrinters.h"
#include "SampleStateFixture.h"
#include "SilenceClock.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/linking/LinkingModel.h"
#include "genealogy/GenealogyQueries.h"
#include "maplink/MapLink.h"
#include "maplink/ParcelLifeCycle.h"
#include "maplink/ParcelLinkStatus.h"
#include "NullWindowPorts.h"
#include "maplink/MapLinkWindow.h"
#include "base/grid/ParcelRows.h"
#include "taskstore/LegacyTaskRecorder.h"
#include "taskstore/TaskCompletion.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <functional>

// Closing transactions and writing tasks go to the real task classes, so their rows land in the
// database, while announcements and grid refreshes just leave a line in a list.
struct SelectionWindow : NullMapLinkWindow {
    // The pointer is taken by reference because the window is built together with the fixture,
    // before there is a sample; it sees the sample as soon as SetUp() stores the pointer.
    SelectionWindow(ProgramState &state, const SampleProject *&sample) : state(state), sample(sample) {}

    bool GridHasRows() override { return true; }
    // The selected parcels' rows.
    ParcelRows SelectedParcelRows() override
    {
        QVector<QVector<QVariant>> rows;
        // One query for each PIN keeps the rows in the order of the selection, which the tests on
        // the order of map commands rely on. A PIN without a row is left out.
        for (const QString &pin : selection) {
            QSqlQuery q(sample->Database());
            q.prepare("SELECT \"ID\", \"PIN\", \"ACTIVE\", \"STATUS\", \"PARCELTYPE\" FROM " +
                      quotedTable("PARCELS") + " WHERE \"PIN\" = ?");
            q.addBindValue(pin);
            if (q.exec() && q.next())
                rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
        }
        // Runs once the rows are copied and before the command gets them, so the command starts
        // from rows that are already out of date. The hook stays set for later reads until a test
        // replaces it.
        if (afterRead)
            afterRead();
        QList<int> selected;
        for (int row = 0; row < rows.size(); ++row)
            selected << row;
        return ParcelRows({"ID", "PIN", "ACTIVE", "STATUS", "PARCELTYPE"}, rows, selected);
    }
    void RefreshGrids() override { calls << "RefreshGrids"; }
    void SetProgressText(const QString &text) override { progress << text; }
    void SetOperationText(const QString &text) override { operation << text; }
    bool TaskHasComplexGenealogy(const QList<qint64> &ids) override
    {
        return GenealogyQueries::TaskHasComplexGenealogy(state, ids);
    }
    QSet<qint64> CloseOpenTransactions(long type, const QList<qint64> &parcelIds,
                                       QList<long> &completed) override
    {
        return TaskCompletion(state).CloseOpenTransactions(type, parcelIds, completed);
    }
    long WriteLegacyTask(long taskTypeId, const QStringList &pins) override
    {
        return LegacyTaskRecorder(state).WriteTask(taskTypeId, pins);
    }
    void AnnounceCompletedTasks(const QList<long> &ids) override
    {
        for (long id : ids)
            calls << QString("completed %1").arg(id);
    }
    void LegacyTaskWritten(long, long taskTypeId) override
    {
        calls << QString("recorded type %1").arg(taskTypeId);
    }

    QString quotedTable(const QString &name) const
    {
        // Quotes each part of a dotted name on its own: s.PARCELS becomes "s"."PARCELS", and a
        // name without a dot is just put in quotes.
        return '"' + sample->Table(name).replace(".", "\".\"") + '"';
    }

    ProgramState &state;
    const SampleProject *&sample;
    QStringList selection;
    // Another clerk's writes once the grid's rows are read.
    std::function<void()> afterRead;
    // Refreshes and task announcements share the list calls, so a test can check their order among
    // each other.
    QStringList calls, progress, operation;
};

// The fixture; a subclass names the backend.
class ParcelCommandsBase : public SampleStateFixture {
protected:
    void SetUp() override
    {
        SampleStateFixture::SetUp();
        // A skip or a fatal failure in the base SetUp() returns from that function alone, so it
        // has to be asked for here before the sample is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        samplePtr = sample.get();
        link = std::make_unique<MapLink>(state, window, window.news, window);
        link->ConnectToArcmap();
        // Connecting leaves an entry in the listener's log. It is awaited and then cleared, so
        // that a test finds there what its own command sent.
        ASSERT_TRUE(harness.WaitForLog(1));
        harness->ClearLog();
        lifeCycle = std::make_unique<ParcelLifeCycle>(state, *link, window);
        linkStatus = std::make_unique<ParcelLinkStatus>(state, *link, window);
    }

    QString table(const QString &name) const { return window.quotedTable(name); }
    QVariant scalar(const QString &sql)
    {
        // A failed query is reported but the test goes on. No row gives an invalid QVariant, which
        // reads as 0 or as empty text.
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        // The ASSERT leaves this helper and not the calling test, which runs on with the failure
        // recorded.
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    qint64 id(const QString &pin) const { return sample->ParcelId(pin); }
    // A parcel's ACTIVE and STATUS, NULL spelled out.
    QString parcel(const QString &pin)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"ACTIVE\", \"STATUS\" FROM " + table("PARCELS") + " WHERE \"PIN\" = '" + pin + "'");
        if (!q.next())
            return "gone";
        // A status of NULL gives "Y/NULL" and an empty status gives "Y/", so the two can be told
        // apart.
        return q.value(0).toString() + "/" + (q.value(1).isNull() ? QString("NULL") : q.value(1).toString());
    }
    // Every row of the parcel and task tables, for comparing before and after.
    QStringList snapshot()
    {
        QStringList rows;
        for (const char *name : {"PARCELS", "Tasks", "Transactions"}) {
            QSqlQuery q(sample->Database());
            // Sorting by ID makes two snapshots comparable line by line.
            EXPECT_TRUE(q.exec("SELECT * FROM " + table(name) + " ORDER BY \"ID\""));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
                rows << QString(name) + ": " + values.join('|');
            }
        }
        return rows;
    }
    // The newest task and its transactions as "type status: PIN role type closed, ...".
    QString newestTask()
    {
        const QString taskId = scalar("SELECT MAX(\"ID\") FROM " + table("Tasks")).toString();
        QString text =
            scalar("SELECT \"Type\" FROM " + table("Tasks") + " WHERE \"ID\"=" + taskId).toString() + " " +
            scalar("SELECT \"Status\" FROM " + table("Tasks") + " WHERE \"ID\"=" + taskId).toString() + ":";
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"PIN\", \"Role\", \"TypeID\", \"TimeClose\", \"UserCloseID\", \"MasterID\" FROM " +
               table("Transactions") + " WHERE \"TaskID\"=" + taskId + " ORDER BY \"ID\"");
        // The MasterID is compared with the ID the PIN has now. Once a parcel is deleted the two
        // no longer agree, so the delete tests expect "(wrong parcel)" in the text.
        while (q.next())
            text += " " + q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString() +
                    " " + (q.value(3).isNull() ? "open" : "closed") + " by " + q.value(4).toString() +
                    (q.value(5).toLongLong() == id(q.value(0).toString()) ? "" : " (wrong parcel)");
        return text;
    }
    QString taskStatus(long taskId)
    {
        return scalar("SELECT \"Status\" FROM " + table("Tasks") + " WHERE \"ID\"=" + QString::number(taskId))
            .toString();
    }
    // Makes every statement of the kind on the table fail.
    void injectFailure(const QString &tableName, const QString &operation)
    {
        if (sample->Kind() == SampleBackend::PostgreSQL) {
            const QString schema = '"' + sample->Schema() + '"';
            exec("CREATE OR REPLACE FUNCTION " + schema +
                 ".inject_failure() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$BEGIN RAISE EXCEPTION 'injected failure'; END$$");
            // A statement trigger fires even when the statement matches no row.
            exec("CREATE TRIGGER inject_failure BEFORE " + operation + " ON " + table(tableName) +
                 " FOR EACH STATEMENT EXECUTE PROCEDURE " + schema + ".inject_failure()");
        } else {
            // SQLite has row triggers only, so a statement that touches no row does not fail here;
            // a test must pick parcels for which the statement finds a row. ABORT undoes the
            // statement but leaves the transaction open, so the rollback is still up to the
            // command.
            exec("CREATE TRIGGER inject_failure BEFORE " + operation + " ON " + table(tableName) +
                 " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
        }
    }
    // Answers the commands of the word, in Stall mode, with the reply given
    // (an empty reply: none).
    void answerBy(const QMap<QString, QString> &replies)
    {
        harness->SetMode(MapListener::Mode::Stall);
        // The word is what stands before the first bar, RETIRE in "RETIRE|12". The replies are
        // captured by value because the connection outlives this call and lasts as long as the
        // listener.
        QObject::connect(&harness.listener(), &MapListener::commandReceived, &harness.listener(),
                         [this, replies](const QString &logged) {
                             const QString reply = replies.value(logged.section('|', 0, 0));
                             if (!reply.isEmpty())
                                 harness->SendRaw(reply.toLatin1() + "\r\n");
                         });
    }
    QStringList infos() const { return prompter.textsOf(ScriptedPrompter::Kind::Message); }
    QStringList questions() const { return prompter.textsOf(ScriptedPrompter::Kind::YesNo); }
    QStringList errors() const { return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport); }
    QString shownText() const { return prompter.texts().join("\n"); }

    // The order of the members matters: the command objects hold the link, and the link uses the
    // window, so each is declared after what it uses and destroyed before it.
    const SampleProject *samplePtr = nullptr;
    SelectionWindow window{state, samplePtr};
    ListenerHarness harness;
    std::unique_ptr<MapLink> link;
    std::unique_ptr<ParcelLifeCycle> lifeCycle;
    std::unique_ptr<ParcelLinkStatus> linkStatus;
};

// The parameter is added here and not in the base class, so that another suite can build on the
// base with a parameter of a different type.
class ParcelCommands : public ParcelCommandsBase, public ::testing::WithParamInterface<SampleBackend> {
protected:
    SampleBackend Backend() const override { return GetParam(); }
};

// Becomes part of the test's name, where GoogleTest takes letters, digits and underscores.
inline std::string BackendName(const ::testing::TestParamInfo<SampleBackend> &info)
{
    return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
}

// The task commit on a copy of the sample project without the main window:
// tasks composed as rows, the map answered by a fake, each mode's rows.

#include "AnnouncingPeers.h"
#include "DeadlockingClerk.h"
#include "QtPrinters.h"
#include "base/sql/ProjectSql.h"
#include "SampleProject.h"
#include "ScriptedPrompter.h"
#include "SkippedUnchangedUpdates.h"

#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/state/TableNames.h"
#include "base/sql/modSQL.h"
#include "platform/db/DatabaseError.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/linking/LinkingModel.h"
#include "taskedit/page/TaskTypes.h"
#include "taskstore/ExistingParcelUpdater.h"
#include "taskstore/MapPreparation.h"
#include "taskstore/TaskCommitCommand.h"
#include "taskstore/TaskCompletion.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <functional>

namespace {

class TaskCommitTest : public ::testing::Test {
public:
    // The database the sample is loaded on.
    virtual SampleProject::Backend backend() const { return SampleProject::Backend::SQLite; }
    void SetUp() override
    {
        sample = SampleProject::Create(backend());
        if (sample->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        sample->PrepareState(state, prompter);
        TableNames::SetDefaultNames(state);
        state.tblParcels = "PARCELS";
        state.currentUserID = 1;
        state.parcelFields = std::make_shared<FieldDefinitions>();
        state.parcelFields->Add(field("MODDATE", FieldDefinition::DateTime).field);
        state.linkingModel = std::make_shared<LinkingModel>();
        state.linkingModel->setModel(2);
        const auto id = [this](const QString &table, const QString &name) {
            return scalar("SELECT \"ID\" FROM \"" + table + "\" WHERE UPPER(\"Name\")='" + name + "'")
                .toLongLong();
        };
        state.addTransTypeID = id("TransTypes", "ADD");
        state.retireTransTypeID = id("TransTypes", "RETIRE");
        state.unretireTransTypeID = id("TransTypes", "UNRETIRE");
        state.deleteTransTypeID = id("TransTypes", "DELETE");
        state.linkTransTypeID = id("TransTypes", "LINK");
        state.addTaskTypeID = id("TaskTypes", "ADD");
        state.deleteTaskTypeID = id("TaskTypes", "DELETE");
        state.retireTaskTypeID = id("TaskTypes", "RETIRE");
        state.addCondoTaskTypeID = id("TaskTypes", "ADD CONDO");
        state.addCondoUnitsTaskTypeID = id("TaskTypes", "ADD CONDO UNITS");
        ASSERT_TRUE(types.GetTaskTypes(state));
        columns = {own("CTROLE"),
                   own("CTTRANSACTION"),
                   own("CTDIRTY"),
                   field("ID", 1),
                   field("PIN", 3),
                   field("LEGAL", 3),
                   field("TOTACRES", 1, true),
                   field("ACTIVE", 3),
                   field("STATUS", 3),
                   field("SUBNAME", 3)};
        CtGridCols &c = state.ctGridCols;
        c.Reset();
        c.Role = 0, c.Transaction = 1, c.Dirty = 2, c.ParcelID = 3, c.Pin = 4, c.Active = 7, c.Status = 8,
        c.SubName = 9;
        rows.ReDim(columns.size());
    }

    // The create-task page's task: the fixture's rows, type and mode.
    bool compose(ComposedTask &task)
    {
        task.rows = &rows;
        task.columns = columns;
        for (const auto &t : types.Items())
            task.taskTypes << t;
        task.taskType = types.ItemByName(typeName);
        task.taskMode = mode;
        task.storedTaskId = storedTaskId;
        task.storedTaskTypeId = storedTaskTypeId;
        task.storedTaskStatus = storedTaskStatus;
        task.keptTransactions = kept;
        task.taskDateTime = QDateTime(QDate(2026, 5, 4), QTime(9, 30));
        task.attachmentTypes = {{"Deed", 1}, {"Plat", 2}};
        task.createPlan = createPlan;
        return task.taskType != nullptr;
    }

    static ComposedTaskColumn own(const QString &name) { return {name, nullptr, false}; }
    static ComposedTaskColumn field(const QString &name, int kind, bool mapAttribute = false)
    {
        auto f = std::make_shared<FieldDefinition>();
        f->setColumnName(name);
        f->setDataKind(kind);
        f->setAllowsNull(true);
        f->setIsMapAttribute(mapAttribute);
        return {name, f, true};
    }

    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    long count(const QString &table, const QString &where = QString())
    {
        return scalar("SELECT COUNT(*) FROM \"" + table + "\"" + (where.isEmpty() ? "" : " WHERE " + where))
            .toLongLong();
    }
    // A row of an existing parcel, read from the sample.
    void addParcel(const QString &role, const QString &pin, long transaction)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"ID\",\"LEGAL\",\"TOTACRES\",\"ACTIVE\",\"STATUS\",\"SUBNAME\" FROM \"PARCELS\" "
               "WHERE \"PIN\"='" +
               pin + "'");
        ASSERT_TRUE(q.next()) << pin.toStdString();
        const int r = rows.Count();
        rows.AppendRows(1);
        rows.SetValue(r, 0, role);
        rows.SetValue(r, 1, qlonglong(transaction));
        rows.SetValue(r, 2, false);
        rows.SetValue(r, 3, q.value(0));
        rows.SetValue(r, 4, pin);
        for (int i = 1; i < 6; ++i)
            rows.SetValue(r, 4 + i, q.value(i).isNull() ? QVariant("<Null>") : q.value(i));
    }
    void addHeader()
    {
        const int r = rows.Count();
        rows.AppendRows(1);
        rows.SetValue(r, 0, "ROLE");
    }
    // Edit Task of the completed task 25, its split on the page.
    void editCompletedTask25()
    {
        mode = 2;
        storedTaskId = "25";
        storedTaskStatus = "C";
        storedTaskTypeId = scalar("SELECT \"Type\" FROM \"Tasks\" WHERE \"ID\"=25").toLongLong();
        addTask25Split();
    }
    // Task 25's rows as the page holds them: 0111002004000 split into the
    // two lots that wait for the map.
    void addTask25Split()
    {
        addParcel("P", "0111002004000", state.retireTransTypeID);
        rows.SetValue(0, 8, "H");
        addHeader();
        addParcel("C", "0111002010000", state.addTransTypeID);
        addParcel("C", "0111002011000", state.addTransTypeID);
    }
    void addNewChild(const QString &pin)
    {
        const int r = rows.Count();
        rows.AppendRows(1);
        rows.SetValue(r, 0, "C");
        rows.SetValue(r, 1, qlonglong(state.addTransTypeID));
        rows.SetValue(r, 2, true);
        rows.SetValue(r, 4, pin);
        rows.SetValue(r, 5, "NEW LOT");
    }
    // Lot 1 of block 0104001 retired into two new lots.
    void addLot1Split()
    {
        addParcel("P", "0104001001000", state.retireTransTypeID);
        addHeader();
        addNewChild("0104001030000");
        addNewChild("0104001031000");
    }
    // A boundary adjustment of a lot of block 0104001: the surviving parent,
    // its "CX" copy (row 2) and a new lot; gives the transaction type of the
    // adjustment.
    long addAdjustment(const QString &pin = "0104001001000", const QString &newPin = "0104001030000")
    {
        typeName = "BOUNDARY ADJUSTMENT";
        const long boundary =
            scalar("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\"='BOUNDARY CHANGE'").toLongLong();
        addParcel("PS", pin, boundary);
        addHeader();
        addParcel("CX", pin, boundary);
        addNewChild(newPin);
        return boundary;
    }
    long lastTask() { return scalar("SELECT MAX(\"ID\") FROM \"Tasks\"").toLongLong(); }
    // On a register whose parcel table skips updates that change nothing, a
    // saved row holding another spelling of what its parcel holds (a number,
    // a date), committed within the second of the parcel's last change,
    // changes no row: the parcel is there, and the task is written.
    void commitAnotherSpellingOfTheStoredValues()
    {
        ASSERT_EQ(SkipUpdatesChangingNothing(*sample, "PARCELS"), QString());
        columns << field("ACTDATE", FieldDefinition::DateTime);
        const int date = int(columns.size()) - 1;
        const qint64 parent = sample->ParcelId("0104001005000");
        int lot = 30;
        // Tried again when the clock passed into the next second meanwhile.
        for (int tries = 0;; ++tries) {
            ASSERT_LT(tries, 5);
            const QDateTime second = QDateTime::currentDateTime();
            QSqlQuery q(sample->Database());
            ASSERT_TRUE(q.exec("UPDATE \"PARCELS\" SET \"TOTACRES\"=1.5, \"ACTDATE\"='2024-12-31 00:00:00', "
                               "\"MODDATE\"='" +
                               second.toString("yyyy-MM-dd HH:mm:ss") +
                               "' WHERE \"ID\"=" + QString::number(parent)))
                << q.lastError().text().toStdString();
            rows.ReDim(columns.size());
            addAdjustment("0104001005000", QString("01040010%1000").arg(lot++));
            rows.SetValue(2, 2, true);
            rows.SetEdited(2, 6, "1.50");
            // Read as the parcel holds it, typed in another spelling.
            rows.SetValue(
                2, date,
                scalar("SELECT \"ACTDATE\" FROM \"PARCELS\" WHERE \"ID\"=" + QString::number(parent)));
            rows.SetEdited(2, date, "2024-12-31");
            // Every other cell as the parcel holds it.
            const QVariant subdivision =
                scalar("SELECT \"SUBNAME\" FROM \"PARCELS\" WHERE \"ID\"=" + QString::number(parent));
            rows.SetValue(2, 9, subdivision.isNull() ? QVariant("<Null>") : subdivision);
            const long tasks = count("Tasks");
            prompter.clear();
            EXPECT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
            EXPECT_EQ(count("Tasks"), tasks + 1);
            EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::Message).isEmpty())
                << prompter.texts().join("\n").toStdString();
            if (QDateTime::currentDateTime().toSecsSinceEpoch() == second.toSecsSinceEpoch())
                break;
        }
    }
    // The one error report a clash gives the clerk: plain words, under the
    // commit's name. Its text, for what a case checks besides.
    QString
    expectClashTold(const QString &words = "Another clerk changed the same task or parcel at the same "
                                           "moment. Nothing was saved; please try again.") const
    {
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        EXPECT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
        const QString text = errors.value(0);
        EXPECT_TRUE(text.contains(words)) << text.toStdString();
        EXPECT_TRUE(text.contains("frmStart.cmdCTCreateTask_Click")) << text.toStdString();
        return text;
    }
    QStringList transactionsOf(long taskId)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"PIN\",\"TypeID\",\"Role\",\"TimeClose\" FROM \"Transactions\" WHERE \"TaskID\"=" +
               QString::number(taskId) + " ORDER BY \"ID\"");
        QStringList out;
        while (q.next())
            out << QString("%1 %2 %3 %4")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toLongLong())
                       .arg(q.value(2).toString(), q.value(3).isNull() ? "open" : q.value(3).toString());
        return out;
    }
    bool commit()
    {
        chrome.integration = integration;
        TaskCommitCommand command(state, chrome, peers, [this] { afterWork << "events"; });
        return command.cmdCTCreateTask_Click();
    }

    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
    TaskTypes types;
    QList<ComposedTaskColumn> columns;
    GridArray rows;
    QString typeName = "SPLIT";
    int mode = 0;
    QString storedTaskId, storedTaskStatus;
    long storedTaskTypeId = -1;
    QList<ComposedTaskTransaction> kept;
    bool integration = false;
    bool createPlan = false;
    long deleted = -1;
    QStringList map;

    // The create-task page composes the task and checks the role counts;
    // the map answers every message sent; genealogy finds no complex
    // history; the vendor plug-ins' documents tell the task, the respond
    // method and whether the parcel `deleted` is still stored.
    struct Page : NullTaskEditingServices {
        explicit Page(TaskCommitTest &test) : test(test) {}
        bool ComposeTaskForCommit(ComposedTask &task) override { return test.compose(task); }
        bool ValidRoleCount(const clsTaskType &type, long role, long count) override
        {
            return role == 1 ? count >= type.ParentsMin && count <= type.ParentsMax
                             : count >= type.ChildrenMin && count <= type.ChildrenMax;
        }
        int ShowCreatePlan(CreatePlanInfo &plan) override { return showCreatePlan(plan); }
        void ctAddGeoParcelLinks(const GridArray &) override
        {
            if (geoLinks)
                geoLinks();
        }
        TaskCommitTest &test;
        // The map's links of drawn parcels (a wait for the map).
        std::function<void()> geoLinks;
        std::function<int(CreatePlanInfo &plan)> showCreatePlan = [](CreatePlanInfo &) { return 2; };
    } page{*this};
    struct Map : NullMapLinkServices {
        explicit Map(TaskCommitTest &test) : test(test) {}
        bool IsConnected() const override { return true; }
        void SendToMRL(const QString &message) override { test.map << message; }
        bool SendToMRLWait(const QString &message, int, const QString &, const QString &) override
        {
            test.map << message;
            const QString word = message.section('|', 0, 0);
            test.state.linkingModel->setReplyStatus(word == "VERIFYEDITSTATE" ? editState : 1);
            return true;
        }
        TaskCommitTest &test;
        // The answer to VERIFYEDITSTATE: 5 the parcel layers take edits.
        long editState = 5;
    } mapLink{*this};
    struct Genealogy : NullGenealogyServices {
        bool TaskHasComplexGenealogy(const QList<qint64> &) override { return false; }
    } genealogy;
    struct Vendors : AnnouncedTasks {
        explicit Vendors(TaskCommitTest &test) : test(test) {}
        using AnnouncedTasks::SendTaskToVendors;
        QString GatherTaskDocument(long taskId, int method) override
        {
            return QString("%1|%2|%3")
                .arg(taskId)
                .arg(method)
                .arg(test.count("PARCELS", "\"ID\"=" + QString::number(test.deleted)));
        }
        void SendTaskToVendors(const QString &document) override
        {
            AnnouncedTasks::SendTaskToVendors(document);
            test.afterWork << "vendors " + document;
        }
        TaskCommitTest &test;
    } vendors{*this};
    struct ToDo : NullToDoTaskServices {
        explicit ToDo(TaskCommitTest &test) : test(test) {}
        void FinalizeTask() override { test.afterWork << "finalize"; }
        TaskCommitTest &test;
    } toDo{*this};
    // What follows a commit, in its order: the to-do task finalized, the
    // documents delivered, the window's events run.
    QStringList afterWork;
    // The status bar's panels as set, "panel:text".
    struct Chrome : IntegrationChrome {
        void SetPanelText(int panel, const QString &text) override
        {
            panels << QString("%1:%2").arg(panel).arg(text);
        }
        QStringList panels;
    } chrome;
    ServicePeers peers{.mapLink = &mapLink,
                       .taskEditing = &page,
                       .genealogy = &genealogy,
                       .toDoTasks = &toDo,
                       .outsideData = &vendors};
    QStringList &delivered = vendors.documents;
};

} // namespace

TEST_F(TaskCommitTest, TheStructureCheckRefusesWithTheRuleOfTheType)
{
    struct Case {
        const char *type;
        int mode;
        std::function<void(TaskCommitTest &)> compose;
        QString message;
    };
    const QList<Case> cases{
        {"ADD", 0, [](TaskCommitTest &t) { t.addParcel("C", "0104001002000", t.state.addTransTypeID); },
         "The Add task only allows new parcels. Remove any existing parcels from the task."},
        {"LOT LINE ADJUSTMENT", 1, [](TaskCommitTest &) {},
         "Creating existing task involving pivot parcels is not yet supported."},
        {"LOT LINE ADJUSTMENT", 0,
         [](TaskCommitTest &t) {
             t.addParcel("P", "0104001002000", t.state.retireTransTypeID);
             t.addParcel("P", "0104001004000", t.state.retireTransTypeID);
             t.addHeader();
             t.addNewChild("0104001030000");
             t.addNewChild("0104001031000");
         },
         "The task Lot Line Adjustment requires a pivot parcel."},
        {"COMBINE", 1,
         [](TaskCommitTest &t) {
             t.addParcel("P", "0104001002000", t.state.retireTransTypeID);
             t.addParcel("P", "0104001004000", t.state.retireTransTypeID);
             t.addHeader();
             t.addParcel("C", "0104001005000", t.state.addTransTypeID);
             t.rows.SetValue(t.rows.UpperBound(), 3, "0");
         },
         "Since this task has been previously completed, the addition of new children is not allowed."},
    };
    for (const Case &c : cases) {
        rows.ReDim(columns.size());
        prompter.clear();
        typeName = c.type;
        mode = c.mode;
        c.compose(*this);
        const long tasks = count("Tasks");
        EXPECT_FALSE(commit()) << c.type;
        EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message), QStringList{c.message}) << c.type;
        EXPECT_EQ(count("Tasks"), tasks);
    }
}

// Once committed, a task announces what it wrote: the task, the parcel it
// retired and the parcels it created (a delete, the parcels it deleted),
// under the command's caption. A task rolled back announces nothing.
TEST_F(TaskCommitTest, ACommittedTaskAnnouncesWhatItWroteAndOneRolledBackNothing)
{
    QList<RegisterWrite> heard;
    QObject::connect(state.registerWrites.get(), &RegisterWrites::Written,
                     [&heard](const RegisterWrite &write) { heard << write; });
    const auto ids = [this](const QString &where) {
        QSet<long> out;
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec("SELECT \"ID\" FROM \"PARCELS\" WHERE " + where));
        while (q.next())
            out.insert(q.value(0).toLongLong());
        return out;
    };
    addLot1Split();
    const long parent = rows.Value(0, 3).toLongLong();
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].command, "Create Task");
    EXPECT_EQ(heard[0].tasks, QSet<long>{long(lastTask())});
    EXPECT_EQ(heard[0].parcels, ids("\"PIN\" IN ('0104001030000','0104001031000')") + QSet<long>{parent});

    // The same parent again: retired already, the commit rolls back.
    rows.ReDim(columns.size());
    addParcel("P", "0104001001000", state.retireTransTypeID);
    rows.SetValue(0, 7, "Y");
    addHeader();
    addNewChild("0104001032000");
    prompter.clear();
    EXPECT_FALSE(commit());
    EXPECT_EQ(heard.size(), 1);

    typeName = "DELETE";
    rows.ReDim(columns.size());
    addParcel("P", "0104001002000", state.deleteTransTypeID);
    rows.SetValue(0, 8, QString());
    prompter.planYesNo(true);
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[1].tasks, QSet<long>{long(lastTask())});
    EXPECT_EQ(heard[1].parcels, QSet<long>{long(rows.Value(0, 3).toLongLong())});
}

TEST_F(TaskCommitTest, ADeleteTaskAsksByTheNumberOfParentsAndDeletesTheParcelsAfterTellingTheVendors)
{
    typeName = "DELETE";
    integration = true;
    addParcel("P", "0104001002000", state.deleteTransTypeID);
    addParcel("P", "0104001004000", state.deleteTransTypeID);
    rows.SetValue(0, 8, QString()); // not linked: nothing for the map
    rows.SetValue(1, 8, QString());
    deleted = rows.Value(0, 3).toLongLong();
    prompter.planYesNo(true);
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo),
              QStringList{"Are you sure you want to permanently delete these 2 parcels?"});
    EXPECT_EQ(count("PARCELS", "\"ID\"=" + QString::number(deleted)), 0);
    // Read inside the transaction, before the parcels went; delivered after.
    const QString task = QString::number(lastTask());
    EXPECT_EQ(delivered, (QStringList{task + "|1|1", task + "|2|1"}));
    EXPECT_EQ(scalar("SELECT \"Status\" FROM \"Tasks\" WHERE \"ID\"=" + task).toString(), "C");
    // The to-do task is finalized before the plug-ins hear of the task, and
    // its grid is shown again once they have.
    EXPECT_EQ(afterWork, (QStringList{"finalize", "vendors " + task + "|1|1", "vendors " + task + "|2|1",
                                      "events", "finalize"}));
}

TEST_F(TaskCommitTest, ARolledBackTaskSendsNothingToTheVendors)
{
    typeName = "DELETE";
    integration = true;
    addParcel("P", "0104001002000", state.deleteTransTypeID);
    rows.SetValue(0, 8, QString());
    prompter.planYesNo(true);
    ProjectSql::SetStatementHook([](const QString &sql) {
        if (sql.startsWith("DELETE"))
            throw DatabaseError(-1, "refused", sql);
    });
    EXPECT_FALSE(commit());
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_TRUE(delivered.isEmpty());
    EXPECT_EQ(count("PARCELS", "\"PIN\"='0104001002000'"), 1);
}

TEST_F(TaskCommitTest, AnAdjustmentWithASurvivingParentTransfersAttributesBeforeAndUpdatesTheMapAfter)
{
    state.linkingModel->setTransferToMasterLinking("Y");
    const long boundary = addAdjustment();
    const QString parent = rows.Value(2, 3).toString();
    rows.SetValue(2, 2, true);
    rows.SetEdited(2, 6, "5.5"); // a map attribute changed
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(map,
              (QStringList{"VERIFYEDITSTATE", "TRANSFERFEATUREATTRIBUTES|" + parent, "UPDATE|" + parent}));
    EXPECT_DOUBLE_EQ(scalar("SELECT \"TOTACRES\" FROM \"PARCELS\" WHERE \"ID\"=" + parent).toDouble(), 5.5);
    EXPECT_FALSE(
        scalar("SELECT \"MODDATE\" FROM \"PARCELS\" WHERE \"ID\"=" + parent).toString().startsWith("2002"));
    const QString at = "2026-05-04 09:30:00";
    EXPECT_EQ(transactionsOf(lastTask()),
              (QStringList{QString("0104001001000 %1 B %2").arg(boundary).arg(at),
                           QString("0104001030000 %1 C %2").arg(state.addTransTypeID).arg(at),
                           QString("0104001030000 %1 L open").arg(state.linkTransTypeID)}));
}

// A linked parcel whose map attribute the clerk changed while the map's
// parcel layers take no edits: the clerk is asked once; No writes nothing,
// Yes saves the other changes and the modification date but not the map
// attribute, and the status bar says so.
TEST_F(TaskCommitTest, ALinkedParcelsMapAttributeIsNotSavedWhileTheMapTakesNoEdits)
{
    state.linkingModel->setTransferToMasterLinking("Y");
    addAdjustment();
    const QString parent = rows.Value(2, 3).toString();
    const QString where = "\"ID\"=" + parent;
    const QString acres = scalar("SELECT \"TOTACRES\" FROM \"PARCELS\" WHERE " + where).toString();
    const QString modDate = scalar("SELECT \"MODDATE\" FROM \"PARCELS\" WHERE " + where).toString();
    rows.SetValue(2, 2, true);
    rows.SetEdited(2, 5, "LOT 1 AMENDED");
    rows.SetEdited(2, 6, "5.5"); // a map attribute
    mapLink.editState = 4;
    const long tasks = count("Tasks");
    const QString question = ExistingParcelUpdater::NotEditableQuestion();

    prompter.planYesNo(false);
    EXPECT_FALSE(commit());
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo), QStringList{question});
    EXPECT_EQ(count("Tasks"), tasks);
    EXPECT_EQ(count("PARCELS", where + " AND \"LEGAL\"='LOT 1 AMENDED'"), 0);

    prompter.clear();
    map.clear();
    prompter.planYesNo(true);
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo), QStringList{question});
    EXPECT_EQ(scalar("SELECT \"LEGAL\" FROM \"PARCELS\" WHERE " + where).toString(), "LOT 1 AMENDED");
    EXPECT_EQ(scalar("SELECT \"TOTACRES\" FROM \"PARCELS\" WHERE " + where).toString(), acres);
    EXPECT_NE(scalar("SELECT \"MODDATE\" FROM \"PARCELS\" WHERE " + where).toString(), modDate);
    EXPECT_TRUE(chrome.panels.contains("4:Unable to update the parcel layers on the map."))
        << chrome.panels.join("\n").toStdString();
    EXPECT_FALSE(map.contains("UPDATE|" + parent)) << map.join("\n").toStdString();
}

// Another clerk's program on the same SQLite file writes at once while any
// box of the commit stands or the commit waits for the map: the map question
// is asked before the commit's transaction, what it refuses is shown after
// it and the map links drawn parcels after it, so nothing keeps the one
// writer's lock while the clerk reads or the map answers (the other program
// would wait its 30 s and fail).
TEST_F(TaskCommitTest, AnotherClerkWritesWhileTheCommitAsksTellsOrWaitsForTheMap)
{
    state.linkingModel->setTransferToMasterLinking("Y");
    mapLink.editState = 4; // the map's parcel layers take no edits
    QStringList held;
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(sample->ConnectionName(), "second-clerk");
        other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        const auto write = [&](const QString &during) {
            QSqlQuery write(other);
            if (!write.exec("UPDATE \"PARCELS\" SET \"LEGAL\"='SECOND CLERK' WHERE \"PIN\"='0104001002000'"))
                held << during + " (" + write.lastError().text() + ")";
        };
        prompter.whileShown = [&](const ScriptedPrompter::Shown &shown) { write(shown.text); };
        const struct {
            const char *box;
            std::function<void()> compose;
            bool committed;
            QString text;
        } cases[] = {
            {"the map question",
             [&] {
                 addAdjustment();
                 rows.SetValue(2, 2, true);
                 rows.SetEdited(2, 6, "5.5"); // a map attribute of a linked parcel
                 prompter.planYesNo(true);
             },
             true, ExistingParcelUpdater::NotEditableQuestion()},
            {"a parcel gone",
             [&] {
                 addAdjustment("0104001005000", "0104001031000");
                 rows.SetValue(2, 2, true);
                 rows.SetEdited(2, 9, "NEW SUBDIVISION");
                 QSqlQuery gone(sample->Database());
                 ASSERT_TRUE(gone.exec("DELETE FROM \"PARCELS\" WHERE \"PIN\"='0104001005000'"));
             },
             false, ExistingParcelUpdater::GoneMessage("0104001005000")},
            {"a task gone",
             [&] {
                 editCompletedTask25();
                 QSqlQuery gone(sample->Database());
                 ASSERT_TRUE(gone.exec("DELETE FROM \"Transactions\" WHERE \"TaskID\"=25"));
                 ASSERT_TRUE(gone.exec("DELETE FROM \"Tasks\" WHERE \"ID\"=25"));
             },
             false, "The task 25 no longer exists in the register.\r\nThe edits were not written."},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.box);
            rows.ReDim(columns.size());
            prompter.clear();
            c.compose();
            EXPECT_EQ(commit(), c.committed) << prompter.texts().join("\n").toStdString();
            EXPECT_TRUE(prompter.texts().contains(c.text)) << prompter.texts().join("\n").toStdString();
        }
        // An existing task of a state whose drawn parcels the map links.
        bool linked = false;
        page.geoLinks = [&] {
            linked = true;
            write("the map's links of drawn parcels");
        };
        mode = 1;
        state.stateCode = "NM";
        rows.ReDim(columns.size());
        addParcel("P", "0104001002000", state.retireTransTypeID);
        addHeader();
        addParcel("C", "0104001006000", state.addTransTypeID);
        EXPECT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(linked);
        prompter.whileShown = nullptr;
        page.geoLinks = nullptr;
    }
    QSqlDatabase::removeDatabase("second-clerk");
    EXPECT_TRUE(held.isEmpty()) << held.join("\n").toStdString();
    EXPECT_EQ(count("PARCELS", "\"LEGAL\"='SECOND CLERK'"), 1);
}

TEST_F(TaskCommitTest, AnExistingParcelsNumberIsWrittenAsTheGridHoldsItInEveryLocale)
{
    // The grid holds a typed number in the program's own form (a point
    // before the decimals); the clerk's locale does not change its reading.
    typeName = "BOUNDARY ADJUSTMENT";
    const long boundary =
        scalar("SELECT \"ID\" FROM \"TransTypes\" WHERE \"Name\"='BOUNDARY CHANGE'").toLongLong();
    const struct {
        const char *locale;
        const char *cell;
    } cases[] = {{"C", "1.234"},     {"en_US", "0.001"},   {"de_DE", "1.234"}, {"de_DE", "0.001"},
                 {"de_DE", "0.125"}, {"de_DE", "123.456"}, {"fr_FR", "0.125"}};
    int lot = 30;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.locale, c.cell).toStdString());
        QLocale::setDefault(QLocale(c.locale));
        rows.ReDim(columns.size());
        addParcel("PS", "0104001001000", boundary);
        addHeader();
        addParcel("CX", "0104001001000", boundary);
        addNewChild(QString("01040010%1000").arg(lot++));
        const QString parent = rows.Value(2, 3).toString();
        rows.SetValue(2, 2, true);
        rows.SetEdited(2, 6, c.cell);
        map.clear();
        const bool committed = commit();
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(committed) << prompter.texts().join("\n").toStdString();
        EXPECT_DOUBLE_EQ(scalar("SELECT \"TOTACRES\" FROM \"PARCELS\" WHERE \"ID\"=" + parent).toDouble(),
                         QString(c.cell).toDouble());
    }
}

TEST_F(TaskCommitTest, AnExistingTaskIsWrittenClosedWithoutTheMap)
{
    mode = 1;
    addParcel("P", "0104001002000", state.retireTransTypeID);
    addHeader();
    addParcel("C", "0104001005000", state.addTransTypeID);
    addParcel("C", "0104001006000", state.addTransTypeID);
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(map.isEmpty());
    const long task = lastTask();
    EXPECT_EQ(scalar("SELECT \"Status\" FROM \"Tasks\" WHERE \"ID\"=" + QString::number(task)).toString(),
              "C");
    EXPECT_EQ(count("Transactions", "\"TaskID\"=" + QString::number(task) + " AND \"TimeClose\" IS NULL"), 0);
    EXPECT_EQ(count("Transactions", "\"TaskID\"=" + QString::number(task)), 3);
    // The retire row leaves the parcel table alone in this mode.
    EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM \"PARCELS\" WHERE \"PIN\"='0104001002000'").toString(), "Y");
}

TEST_F(TaskCommitTest, EditTaskRewritesTheStoredTasksRowsUnderItsOwnType)
{
    // Task 25: a split of 0111002004000 into two lots that wait for the map.
    mode = 2;
    storedTaskId = "25";
    storedTaskStatus = "O";
    storedTaskTypeId = scalar("SELECT \"Type\" FROM \"Tasks\" WHERE \"ID\"=25").toLongLong();
    // The page's hidden list holds RETIRE, whose commit would close the
    // parent's open retire row of another task and leave the parent out.
    typeName = "RETIRE";
    QSqlQuery other(sample->Database());
    ASSERT_TRUE(other.exec("INSERT INTO \"Tasks\" (\"Type\", \"Status\") VALUES (" +
                           QString::number(state.retireTaskTypeID) + ", 'O')"));
    const long otherTask = lastTask();
    ASSERT_TRUE(
        other.exec("INSERT INTO \"Transactions\" (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\") "
                   "SELECT " +
                   QString::number(otherTask) + ", \"ID\", " + QString::number(state.retireTransTypeID) +
                   ", \"PIN\", 'P' FROM \"PARCELS\" WHERE \"PIN\"='0111002004000'"));
    addTask25Split();
    const long tasks = count("Tasks");
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(count("Tasks"), tasks);
    EXPECT_EQ(transactionsOf(otherTask),
              (QStringList{"0111002004000 " + QString::number(state.retireTransTypeID) + " P open"}));
    EXPECT_EQ(scalar("SELECT \"TimeOpen\" FROM \"Tasks\" WHERE \"ID\"=25").toString(), "2026-05-04 09:30:00");
    // The members the page left as they were keep their stored rows, closing
    // times included.
    const QString at = "2025-11-20 09:45:00";
    const QString add = QString::number(state.addTransTypeID), link = QString::number(state.linkTransTypeID);
    EXPECT_EQ(transactionsOf(25),
              (QStringList{"0111002004000 " + QString::number(state.retireTransTypeID) + " P " + at,
                           "0111002010000 " + add + " C " + at, "0111002011000 " + add + " C " + at,
                           "0111002010000 " + link + " L open", "0111002011000 " + link + " L open"}));
}

TEST_F(TaskCommitTest, EditTaskKeepsTheStoredRowsThePageDoesNotShow)
{
    // Task 25's link rows, one of them already closed by the map; and a row of
    // a parcel the page does not show. The page carries them all.
    mode = 2;
    storedTaskId = "25";
    storedTaskStatus = "O";
    storedTaskTypeId = scalar("SELECT \"Type\" FROM \"Tasks\" WHERE \"ID\"=25").toLongLong();
    typeName = "ADD";
    const QString link = QString::number(state.linkTransTypeID);
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(
        q.exec("UPDATE \"Transactions\" SET \"TimeClose\"='2026-05-01 08:00:00' WHERE \"TaskID\"=25 AND "
               "\"TypeID\"=" +
               link + " AND \"PIN\"='0111002010000'"));
    ASSERT_TRUE(q.exec("INSERT INTO \"Transactions\" (\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\") "
                       "SELECT 25,\"ID\",1,\"PIN\",'XH' FROM \"PARCELS\" WHERE \"PIN\"='0104001001000'"));
    ASSERT_TRUE(q.exec("SELECT \"ID\",\"MasterID\",\"TypeID\" FROM \"Transactions\" WHERE \"TaskID\"=25 AND "
                       "(\"TypeID\"=" +
                       link + " OR \"Role\"='XH')"));
    while (q.next())
        kept.append(
            {long(q.value(0).toLongLong()), long(q.value(1).toLongLong()), long(q.value(2).toLongLong())});
    ASSERT_EQ(kept.size(), 3);
    const QStringList before = transactionsOf(25);
    addTask25Split();
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    const QStringList after = transactionsOf(25);
    for (const QString &row : before)
        if (row.contains(" L ") || row.contains(" XH ")) {
            EXPECT_TRUE(after.contains(row)) << row.toStdString();
        }
    EXPECT_EQ(after.filter(" L ").size(), 2) << after.join("\n").toStdString();
    EXPECT_EQ(after.filter(" XH ").size(), 1);
    EXPECT_EQ(scalar("SELECT \"Status\" FROM \"Tasks\" WHERE \"ID\"=25").toString(), "O");

    // A link row whose parcel has left the task goes with it; a new child gets its own.
    rows.DeleteRows(rows.UpperBound(), 1);
    addNewChild("0111002012000");
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    const QStringList edited = transactionsOf(25);
    EXPECT_EQ(edited.filter("0111002011000").size(), 0) << edited.join("\n").toStdString();
    EXPECT_EQ(edited.filter("0111002012000 " + link + " L open").size(), 1)
        << edited.join("\n").toStdString();
    EXPECT_EQ(edited.filter(" L ").size(), 2);
    EXPECT_EQ(edited.filter(" XH ").size(), 1);
}

TEST_F(TaskCommitTest, DeleteTaskRemovesOnlyThatTasksRowsAndTakesOnlyAWholeNumber)
{
    mode = 3;
    storedTaskId = "25 OR 1=1";
    const long transactions = count("Transactions"), tasks = count("Tasks");
    prompter.planYesNo(true);
    EXPECT_FALSE(commit());
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).size(), 1);
    EXPECT_EQ(count("Transactions"), transactions);

    storedTaskId = "25";
    const long own = count("Transactions", "\"TaskID\"=25");
    ASSERT_GT(own, 0);
    const long parcels = count("PARCELS");
    prompter.planYesNo(true);
    ASSERT_TRUE(commit());
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::YesNo).last(),
              "Are you sure you want to delete this task?");
    EXPECT_EQ(count("Tasks"), tasks - 1);
    EXPECT_EQ(count("Transactions"), transactions - own);
    EXPECT_EQ(count("PARCELS"), parcels);
}

TEST_F(TaskCommitTest, DeleteTaskOfATaskDeletedMeanwhileIsToldAndDeletesNothing)
{
    mode = 3;
    storedTaskId = "25";
    QSqlQuery gone(sample->Database());
    ASSERT_TRUE(gone.exec("DELETE FROM \"Tasks\" WHERE \"ID\"=25"));
    const long transactions = count("Transactions"), attachments = count("Attachments");
    ASSERT_GT(count("Transactions", "\"TaskID\"=25"), 0) << "rows the other clerk left";
    prompter.planYesNo(true);
    EXPECT_FALSE(commit());
    const QStringList reports = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(reports.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(
        reports.first().startsWith("Error: 3021\r\nDescription: The task 25 is no longer in the Tasks "
                                   "table; it has been deleted in the meantime. Nothing was saved."))
        << reports.first().toStdString();
    EXPECT_EQ(count("Transactions"), transactions);
    EXPECT_EQ(count("Attachments"), attachments);
}

TEST(MapPreparationText, TheFailureQuestionFollowsTheKindsAndCounts)
{
    EXPECT_EQ(
        MapPreparation::FailureQuestion(true, false, 1, 1),
        "Unable to remove the parcel to be retired from the map.\r\nWould you like to retire it anyway?");
    EXPECT_EQ(MapPreparation::FailureQuestion(false, true, 1, 3),
              "Unable to remove 1 of the 3 parcels to be deleted from the map.\r\nWould you like to delete "
              "them anyway?");
    EXPECT_EQ(MapPreparation::FailureQuestion(true, true, 2, 2),
              "Unable to remove the parcels from the map.\r\nWould you like to delete/retire them anyway?");
    EXPECT_EQ(
        MapPreparation::FailureQuestion(true, true, 1, 2),
        "Unable to remove 1 of the 2 parcels from the map.\r\nWould you like to delete/retire them anyway?");
}

TEST_F(TaskCommitTest, ARetireOfAParcelWithAnOpenRetireFromAnEarlierTaskClosesThatOneAndWritesNoTask)
{
    typeName = "RETIRE";
    integration = true;
    const QString pin = "0104001002000";
    const QString id = QString::number(sample->ParcelId(pin));
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(
        q.exec("INSERT INTO \"Tasks\" (\"Type\",\"Genesis\",\"GUID\",\"UserOpen\",\"TimeOpen\",\"Status\") "
               "VALUES (3,'Brenvik','X',1,'2026-01-01 00:00:00','O')"));
    const long earlier = lastTask();
    ASSERT_TRUE(
        q.exec(QString("INSERT INTO \"Transactions\" (\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\","
                       "\"UserCloseID\") VALUES (%1,%2,%3,'%4','P',1)")
                   .arg(earlier)
                   .arg(id)
                   .arg(state.retireTransTypeID)
                   .arg(pin)));
    addParcel("P", pin, state.retireTransTypeID);
    rows.SetValue(0, 8, QString());
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              QStringList{
                  "Parcel retired successfully.\r\nA retire task was not created because the selected parcel "
                  "had an open retire transaction from a previous task."});
    EXPECT_EQ(lastTask(), earlier);
    EXPECT_EQ(scalar("SELECT \"Status\" FROM \"Tasks\" WHERE \"ID\"=" + QString::number(earlier)).toString(),
              "C");
    EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM \"PARCELS\" WHERE \"ID\"=" + id).toString(), "N");
    EXPECT_EQ(delivered, QStringList{QString("%1|2|0").arg(earlier)});
}

// The closing of the earlier retire fails part way (its task's status):
// what it closed is taken back, the parcel is retired in a task of its own
// and the earlier task is neither completed nor announced.
TEST_F(TaskCommitTest, AFailingCloseOfAnEarlierRetireLeavesItOpenAndWritesTheTask)
{
    typeName = "RETIRE";
    integration = true;
    const QString pin = "0104001002000";
    const QString id = QString::number(sample->ParcelId(pin));
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(
        q.exec("INSERT INTO \"Tasks\" (\"Type\",\"Genesis\",\"GUID\",\"UserOpen\",\"TimeOpen\",\"Status\") "
               "VALUES (3,'Brenvik','X',1,'2026-01-01 00:00:00','O')"));
    const long earlier = lastTask();
    ASSERT_TRUE(
        q.exec(QString("INSERT INTO \"Transactions\" (\"TaskID\",\"MasterID\",\"TypeID\",\"PIN\",\"Role\","
                       "\"UserCloseID\") VALUES (%1,%2,%3,'%4','P',1)")
                   .arg(earlier)
                   .arg(id)
                   .arg(state.retireTransTypeID)
                   .arg(pin)));
    addParcel("P", pin, state.retireTransTypeID);
    rows.SetValue(0, 8, QString());
    bool failed = false;
    ProjectSql::SetStatementHook([&failed](const QString &sql) {
        if (!failed && sql.startsWith("UPDATE \"Tasks\" SET \"Status\"")) {
            failed = true;
            throw DatabaseError(-1, "injected fault", sql);
        }
    });
    const bool committed = commit();
    ProjectSql::SetStatementHook(nullptr);
    ASSERT_TRUE(committed) << prompter.texts().join("\n").toStdString();
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("frmStart.CompletesOpenRetireTrans")) << errors[0].toStdString();
    EXPECT_NE(lastTask(), earlier);
    EXPECT_EQ(scalar("SELECT \"Status\" FROM \"Tasks\" WHERE \"ID\"=" + QString::number(earlier)).toString(),
              "O");
    EXPECT_TRUE(
        scalar("SELECT \"TimeClose\" FROM \"Transactions\" WHERE \"TaskID\"=" + QString::number(earlier))
            .isNull());
    EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM \"PARCELS\" WHERE \"ID\"=" + id).toString(), "N");
    EXPECT_TRUE(delivered.filter(QRegularExpression("^" + QString::number(earlier) + "\\|")).isEmpty())
        << delivered.join(' ').toStdString();
}

TEST_F(TaskCommitTest, UnderTheParcelFabricAPlanIsBuiltAndTheRetiredParentStaysAsHistory)
{
    state.linkingModel->setModel(4);
    createPlan = true;
    page.showCreatePlan = [](CreatePlanInfo &plan) {
        plan = {"  ASPEN REPLAT ", "2026", "", "", ""};
        return 1;
    };
    addLot1Split();
    const QString parent = rows.Value(0, 3).toString();
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(map, (QStringList{"VERIFYEDITSTATE", "CREATEPLAN|ASPEN REPLAT|2026|||", "RETIRE|" + parent}));
    EXPECT_EQ(scalar("SELECT \"SUBNAME\" FROM \"PARCELS\" WHERE \"PIN\"='0104001031000'").toString(),
              "ASPEN REPLAT");
    EXPECT_EQ(scalar("SELECT \"STATUS\" FROM \"PARCELS\" WHERE \"ID\"=" + parent).toString(), "H");
    EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM \"PARCELS\" WHERE \"ID\"=" + parent).toString(), "N");
}

TEST_F(TaskCommitTest, ANewParcelsRealIsTheNearestDoubleOfTheDigitsTyped)
{
    // Numbers whose text SQLite's own reading takes a step off the nearest
    // double, into a column of reals as the project reads it.
    QSqlQuery alter(sample->Database());
    ASSERT_TRUE(alter.exec("ALTER TABLE \"PARCELS\" ADD COLUMN \"N_DOUBLE\" DOUBLE PRECISION"))
        << alter.lastError().text().toStdString();
    columns << field("N_DOUBLE", 1);
    modSQL::LoadColumnDefinitions(state, state.tblParcels, *columns.last().field);
    rows.ReDim(columns.size());
    const QStringList typed{"0.9690199699", "748658.455747", "388828034.998714"};
    addParcel("P", "0104001001000", state.retireTransTypeID);
    addHeader();
    for (int i = 0; i < typed.size(); ++i) {
        addNewChild(QString("01040010%1000").arg(40 + i));
        rows.SetValue(rows.Count() - 1, int(columns.size()) - 1, typed[i]);
    }
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    for (int i = 0; i < typed.size(); ++i)
        EXPECT_EQ(
            scalar(QString("SELECT \"N_DOUBLE\" FROM \"PARCELS\" WHERE \"PIN\"='01040010%1000'").arg(40 + i))
                .toDouble(),
            typed[i].toDouble())
            << typed[i].toStdString();
}

TEST_F(TaskCommitTest, WithoutAMapLinkTheLinkedParentIsRetiredWithoutAWord)
{
    state.linkingModel->setModel(0);
    addLot1Split();
    const QString parent = rows.Value(0, 3).toString();
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(map.isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(scalar("SELECT \"STATUS\" FROM \"PARCELS\" WHERE \"ID\"=" + parent).isNull());
    EXPECT_EQ(count("Transactions", "\"MasterID\"=" + parent + " AND \"TimeClose\" IS NULL"), 0);
}

TEST_F(TaskCommitTest, EditingACompletedTaskWritesEveryRowClosedWithoutLinkRows)
{
    editCompletedTask25();
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(count("Transactions", "\"TaskID\"=25"), 3);
    EXPECT_EQ(count("Transactions", "\"TaskID\"=25 AND (\"TimeClose\" IS NULL OR \"Role\"='L')"), 0);
}

TEST_F(TaskCommitTest, ASavedRowOfAParcelDeletedMeanwhileRollsTheCommitBackNamingIt)
{
    addAdjustment("0104001005000");
    rows.SetValue(2, 2, true);
    rows.SetEdited(2, 9, "NEW SUBDIVISION");
    QSqlQuery gone(sample->Database());
    ASSERT_TRUE(gone.exec("DELETE FROM \"PARCELS\" WHERE \"PIN\"='0104001005000'"));
    const long tasks = count("Tasks");
    EXPECT_FALSE(commit());
    EXPECT_EQ(count("Tasks"), tasks);
    EXPECT_EQ(count("PARCELS", "\"PIN\"='0104001030000'"), 0);
    EXPECT_EQ(
        prompter.textsOf(ScriptedPrompter::Kind::Message),
        (QStringList{
            "The parcel 0104001005000 no longer exists in the register.\r\nThe task was not written."}));
}

// Another clerk deletes the parcel, or the task, after the commit read it
// and before its update: the update changes no row, and the commit is
// rolled back naming what is gone.
TEST_F(TaskCommitTest, AnUpdateThatFindsItsRowGoneRollsTheCommitBack)
{
    addAdjustment("0104001005000");
    rows.SetValue(2, 2, true);
    rows.SetEdited(2, 9, "NEW SUBDIVISION");
    bool deleted = false;
    ProjectSql::SetStatementHook([&](const QString &sql) {
        if (deleted || !sql.startsWith("UPDATE") || !sql.contains("\"MODDATE\"=?"))
            return;
        deleted = true;
        QSqlQuery gone(sample->Database());
        EXPECT_TRUE(gone.exec("DELETE FROM \"PARCELS\" WHERE \"PIN\"='0104001005000'"));
    });
    const long tasks = count("Tasks");
    EXPECT_FALSE(commit());
    ProjectSql::SetStatementHook({});
    EXPECT_TRUE(deleted);
    EXPECT_EQ(count("Tasks"), tasks);
    EXPECT_EQ(count("PARCELS", "\"PIN\"='0104001030000'"), 0);
    EXPECT_EQ(
        prompter.textsOf(ScriptedPrompter::Kind::Message),
        (QStringList{
            "The parcel 0104001005000 no longer exists in the register.\r\nThe task was not written."}));
}

// A parent (or an existing child) another clerk deleted after the page read
// it, its row not edited: before the task is committed, or while the commit
// goes to the map, after the first look. Create Task names every parcel gone
// in one box and writes nothing; the map hears of the split's linked parent
// only where the parcel was still there at the first look.
TEST_F(TaskCommitTest, CreateTaskRefusesAParcelDeletedMeanwhileByItsNumber)
{
    const QString lot1 = "0104001001000", lot2 = "0104001002000", lot5 = "0104001005000",
                  lot6 = "0104001006000", lot7 = "0104001007000", lot8 = "0104001008000";
    const struct {
        const char *name;
        std::function<void()> compose;
        QStringList deleted;
        bool duringCommit;
        QStringList told;
    } cases[] = {
        {"the linked parent of a split",
         [&] { addLot1Split(); },
         {lot1},
         false,
         {ExistingParcelUpdater::GoneMessage(lot1)}},
        {"two parents of a retirement",
         [&] {
             typeName = "RETIRE";
             addParcel("P", lot5, state.retireTransTypeID);
             addParcel("P", lot6, state.retireTransTypeID);
         },
         {lot5, lot6},
         false,
         {"The parcels " + lot5 + ", " + lot6 +
          " no longer exist in the register.\r\nThe task was not written."}},
        {"an existing child of Add Existing Task",
         [&] {
             mode = 1;
             addParcel("P", lot7, state.retireTransTypeID);
             addHeader();
             addParcel("C", lot8, state.addTransTypeID);
         },
         {lot8},
         false,
         {ExistingParcelUpdater::GoneMessage(lot8)}},
        {"the parent of a split, after the first look",
         [&] {
             addParcel("P", lot2, state.retireTransTypeID);
             addHeader();
             addNewChild("0104001032000");
             addNewChild("0104001033000");
         },
         // The map retired it before the commit's transaction found it gone.
         {lot2},
         true,
         {ExistingParcelUpdater::GoneMessage(lot2), "These parcels were retired on the map but stay active "
                                                    "here:\r\n" +
                                                        lot2}},
    };
    // Each case on parcels of its own.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rows.ReDim(columns.size());
        typeName = "SPLIT";
        mode = 0;
        map.clear();
        c.compose();
        const auto gone = [&] {
            QSqlQuery q(sample->Database());
            EXPECT_TRUE(q.exec("DELETE FROM \"PARCELS\" WHERE \"PIN\" IN ('" + c.deleted.join("','") + "')"));
        };
        if (!c.duringCommit)
            gone();
        // The rows are held by the commit's first statement on them.
        bool deletedMeanwhile = false;
        if (c.duringCommit)
            ProjectSql::SetStatementHook([&](const QString &sql) {
                if (!deletedMeanwhile && sql.contains("\"PARCELS\"") &&
                    (sql.contains("\"PIN\"=\"PIN\"") || sql.contains("FOR UPDATE"))) {
                    deletedMeanwhile = true;
                    gone();
                }
            });
        const long tasks = count("Tasks"), transactions = count("Transactions"), parcels = count("PARCELS");
        prompter.clear();
        EXPECT_FALSE(commit());
        ProjectSql::SetStatementHook({});
        EXPECT_EQ(deletedMeanwhile, c.duringCommit);
        EXPECT_EQ(prompter.texts(), c.told);
        EXPECT_EQ(count("Tasks"), tasks);
        EXPECT_EQ(count("Transactions"), transactions);
        EXPECT_EQ(count("PARCELS"), parcels);
        if (!c.duringCommit) {
            EXPECT_TRUE(map.isEmpty()) << map.join("\n").toStdString();
        }
    }
}

TEST_F(TaskCommitTest, EditingATaskDeletedMeanwhileWritesNothing)
{
    editCompletedTask25();
    QSqlQuery gone(sample->Database());
    ASSERT_TRUE(gone.exec("DELETE FROM \"Transactions\" WHERE \"TaskID\"=25"));
    ASSERT_TRUE(gone.exec("DELETE FROM \"Tasks\" WHERE \"ID\"=25"));
    EXPECT_FALSE(commit());
    EXPECT_EQ(count("Transactions", "\"TaskID\"=25"), 0);
    EXPECT_EQ(prompter.textsOf(ScriptedPrompter::Kind::Message),
              (QStringList{"The task 25 no longer exists in the register.\r\nThe edits were not written."}));
}

// On a register whose tasks table skips updates that change nothing, Edit
// Task that keeps the task's opening time and Delete Task still find the task.
TEST_F(TaskCommitTest, EditAndDeleteTaskFindTheTaskWhereUpdatesChangingNothingAreSkipped)
{
    ASSERT_EQ(SkipUpdatesChangingNothing(*sample, "Tasks"), QString());
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("UPDATE \"Tasks\" SET \"TimeOpen\" = '2026-05-04 09:30:00' WHERE \"ID\"=25"));
    editCompletedTask25();
    EXPECT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_GT(count("Transactions", "\"TaskID\"=25"), 0);

    prompter.clear();
    mode = 3;
    prompter.planYesNo(true);
    EXPECT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(count("Tasks", "\"ID\"=25"), 0);
    EXPECT_EQ(count("Transactions", "\"TaskID\"=25"), 0);
}

TEST_F(TaskCommitTest, AnotherSpellingOfWhatAParcelHoldsIsNoParcelGoneWhereUnchangedUpdatesAreSkipped)
{
    commitAnotherSpellingOfTheStoredValues();
}

// Another clerk holds SQLite's one writer's lock past the wait: Edit Task's
// first statement cannot write, and the clerk is told the register was busy;
// nothing of the task changes.
TEST_F(TaskCommitTest, EditTaskWhileAnotherClerkHoldsTheWriterLockIsTold)
{
    editCompletedTask25();
    const QStringList before = transactionsOf(25);
    const QVariant opened = scalar("SELECT \"TimeOpen\" FROM \"Tasks\" WHERE \"ID\"=25");
    // The clerk waits a tenth of a second for the lock, not the driver's five.
    scalar("PRAGMA busy_timeout = 100");
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(sample->ConnectionName(), "writer-lock-holder");
        ASSERT_TRUE(other.open()) << other.lastError().text().toStdString();
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec("BEGIN IMMEDIATE")) << hold.lastError().text().toStdString();
        EXPECT_FALSE(commit());
        hold.exec("ROLLBACK");
    }
    QSqlDatabase::removeDatabase("writer-lock-holder");
    expectClashTold("The register was busy with another clerk's work for longer than the set lock wait. "
                    "Nothing was saved. Please try again when that work has ended.");
    EXPECT_EQ(transactionsOf(25), before);
    EXPECT_EQ(scalar("SELECT \"TimeOpen\" FROM \"Tasks\" WHERE \"ID\"=25"), opened);
}

// A task row the register took without a word (a trigger that drops it) is
// not found again: the commit is rolled back and the clerk is told.
TEST_F(TaskCommitTest, ATaskRowThatCannotBeReadBackFailsTheCommitWithAWord)
{
    scalar("CREATE TRIGGER drop_tasks BEFORE INSERT ON \"Tasks\" BEGIN SELECT RAISE(IGNORE); END");
    addLot1Split();
    const long parcels = count("PARCELS");
    EXPECT_FALSE(commit());
    EXPECT_EQ(count("PARCELS"), parcels);
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("frmStart.ctInsertTask")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("Unable to retrieve record ID following successful insertion."))
        << errors[0].toStdString();
}

TEST_F(TaskCommitTest, EveryStatementOfEachWritingCommandCanFailAndLeavesNothingWritten)
{
    // Each command failed at its first statement, then its second, and so
    // on, until a run reaches its end without meeting the fault.
    struct Command {
        const char *name;
        std::function<void(TaskCommitTest &)> compose;
        std::function<bool(TaskCommitTest &)> run;
        int atLeast;
    };
    const auto dumpAll = [this] {
        QStringList lines;
        for (const char *t : {"Tasks", "Transactions", "Attachments", "PARCELS"}) {
            QSqlQuery q(sample->Database());
            q.exec(QString("SELECT * FROM \"%1\" ORDER BY 1").arg(t));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                lines << QString(t) + ":" + cells.join('|');
            }
        }
        return lines;
    };
    const Command commands[] = {
        {"split",
         [](TaskCommitTest &t) {
             t.mode = 0;
             t.addLot1Split();
         },
         [](TaskCommitTest &t) { return t.commit(); }, 8},
        {"completion",
         [](TaskCommitTest &t) {
             QSqlQuery q(t.sample->Database());
             q.exec("UPDATE \"Transactions\" SET \"TimeClose\"='2026-01-01 00:00:00' WHERE \"TaskID\"=25");
         },
         [](TaskCommitTest &t) { return TaskCompletion(t.state).CheckForCompletedTasks(); }, 3},
        {"edit task", [](TaskCommitTest &t) { t.editCompletedTask25(); },
         [](TaskCommitTest &t) { return t.commit(); }, 4},
        {"delete task",
         [](TaskCommitTest &t) {
             t.mode = 3;
             t.storedTaskId = "25";
             t.prompter.planYesNo(true);
         },
         [](TaskCommitTest &t) { return t.commit(); }, 3},
    };
    for (const Command &command : commands) {
        SCOPED_TRACE(command.name);
        for (int k = 1;; ++k) {
            SCOPED_TRACE(k);
            rows.ReDim(columns.size());
            prompter.clear();
            command.compose(*this);
            const QStringList before = dumpAll();
            int n = 0;
            ProjectSql::SetStatementHook([&](const QString &sql) {
                if (++n == k)
                    throw DatabaseError(-1, "injected fault", sql);
            });
            const bool done = command.run(*this);
            ProjectSql::SetStatementHook(nullptr);
            if (n < k) {
                // Past the last statement: the command ran whole.
                EXPECT_TRUE(done) << prompter.texts().join("\n").toStdString();
                EXPECT_GT(k - 1, command.atLeast - 1);
                break;
            }
            EXPECT_FALSE(done);
            EXPECT_EQ(dumpAll(), before);
            EXPECT_FALSE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty());
            ASSERT_LT(k, 200);
        }
    }
}

namespace {

// The commit on PostgreSQL, spoken to by its own driver or through ODBC.
class TaskCommitOnPostgresTest : public TaskCommitTest, public ::testing::WithParamInterface<bool> {
protected:
    SampleProject::Backend backend() const override { return SampleProject::Backend::PostgreSQL; }
    void SetUp() override
    {
        TaskCommitTest::SetUp();
        if (IsSkipped() || HasFatalFailure() || !GetParam())
            return;
        // The program speaks ODBC to the same schema, through a data source of its own.
        static int sources = 0;
        odbcName = QString("MarrowbyCommit%1").arg(++sources);
        ASSERT_EQ(sample->SpeakOdbc(state, odbcName), QString());
    }
    void TearDown() override
    {
        if (!odbcName.isEmpty())
            QSqlDatabase::removeDatabase(odbcName);
    }

    QString odbcName;
};

} // namespace

TEST_P(TaskCommitOnPostgresTest,
       AnotherSpellingOfWhatAParcelHoldsIsNoParcelGoneWhereUnchangedUpdatesAreSkipped)
{
    commitAnotherSpellingOfTheStoredValues();
}

// Another clerk holds the task's transaction rows and then waits for the
// task row, which Edit Task's first statement holds while it waits for those
// rows: the server undoes Edit Task's transaction (it waited first, so it
// finds the deadlock). The clerk reads plain words, also through ODBC, and
// nothing of the edit is left.
TEST_P(TaskCommitOnPostgresTest, EditTaskInADeadlockWithAnotherClerkIsToldInPlainWords)
{
    editCompletedTask25();
    const QStringList before = transactionsOf(25);
    QSqlQuery own(QSqlDatabase::database(state.adoConnection));
    ASSERT_TRUE(own.exec("SELECT pg_backend_pid()") && own.next()) << own.lastError().text().toStdString();
    const qlonglong pid = own.value(0).toLongLong();
    own.finish();
    DeadlockingClerk clerk(sample->ConnectionName(), pid,
                           {"UPDATE \"Transactions\" SET \"PIN\" = \"PIN\" WHERE \"TaskID\" = 25", {}},
                           {"UPDATE \"Tasks\" SET \"Genesis\" = \"Genesis\" WHERE \"ID\" = 25", {}});
    EXPECT_FALSE(commit());
    EXPECT_EQ(clerk.Finish(), QString());
    const QString told = expectClashTold();
    EXPECT_FALSE(told.contains("deadlock")) << told.toStdString();
    EXPECT_EQ(transactionsOf(25), before);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TaskCommitOnPostgresTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "OdbcPostgreSQL" : "PostgreSQL"; });
// An un-retire passes over a parent that is active already, as a retire
// passes over one retired already: the task is written with both rows and
// only the retired parcel changes.
TEST_F(TaskCommitTest, AnUnretireWhoseParentsIncludeAnActiveParcelIsWritten)
{
    typeName = "UNRETIRE";
    const QString retired =
        scalar("SELECT MIN(\"PIN\") FROM \"PARCELS\" WHERE \"ACTIVE\"='N' AND \"STATUS\" IS NULL").toString();
    ASSERT_FALSE(retired.isEmpty());
    const QString active = "0104001002000";
    addParcel("P", active, state.unretireTransTypeID);
    addParcel("P", retired, state.unretireTransTypeID);
    ASSERT_EQ(rows.Value(0, 7).toString(), "Y");
    const long before = lastTask();
    ASSERT_TRUE(commit()) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    ASSERT_GT(lastTask(), before);
    const QString unretire = QString::number(state.unretireTransTypeID);
    EXPECT_EQ(transactionsOf(lastTask()), (QStringList{active + " " + unretire + " P 2026-05-04 09:30:00",
                                                       retired + " " + unretire + " P 2026-05-04 09:30:00"}));
    for (const QString &pin : {active, retired})
        EXPECT_EQ(scalar("SELECT \"ACTIVE\" FROM \"PARCELS\" WHERE \"PIN\"='" + pin + "'").toString(), "Y")
            << pin.toStdString();
}

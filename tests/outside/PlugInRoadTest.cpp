// A task and an attribute change on their road to the vendor plug-ins:
// gathered from the sample database, written as a document, handed to every
// exporting plug-in; and every error that stops the road.

#include "EnvValue.h"
#include "FakeVendorComponent.h"
#include "base/sql/ProjectSql.h"
#include "SampleStateFixture.h"

#include "outside/ParcelColumnTexts.h"
#include "outside/PlugInTaskXml.h"
#include "outside/TaskCollections.h"
#include "outside/TaskGathering.h"
#include "outside/clsPlugInManager.h"
#include "outside/clsVendorPlugIn.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QSysInfo>

namespace {

const QString Separator = QString(TaskCollections::Separator);

class PlugInRoad : public SampleBackendFixture {
protected:
    void SetUpSample() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        parent = idOf("0104001001000");
        child = idOf("0104001002000");
        exec("INSERT INTO " + table("TransTypes") +
             " (\"ID\", \"Name\", \"Condition\", \"Image\", \"System\") "
             "VALUES (9201, 'Add', 'Mixed case', 1, 0)");
        exec("INSERT INTO " + table("Tasks") +
             " (\"ID\", \"Type\", \"Genesis\", \"GUID\", \"UserOpen\", \"TimeOpen\", \"IsNumber\", "
             "\"Status\") "
             "VALUES (9001, " +
             typeId("SPLIT") + ", 'Brenvik', 'G9001', 1, '2024-03-01 10:00:00', 0, 'O')");
        addTransaction(9101, parent, "3", "0104001001000", "p", 2, "'2024-03-01 10:00:00'");
        addTransaction(9102, child, "1", "0104001002000", "C", 1, "NULL");
        addTransaction(9103, child, "5", "0104001002000", "L", 1, "NULL");
        auto component = std::make_unique<FakeVendorComponent>();
        fake = component.get();
        wrapper = std::make_shared<clsVendorPlugIn>(state);
        wrapper->setVendorPlugIn(std::move(component));
        wrapper->setTransferalMethod(1);
        state.tabObjects.append(wrapper);
        manager = std::make_unique<clsPlugInManager>(state);
        manager->setRespondMethod(1);
        manager->setPlugInCount(1);
        manager->SetAttributeDelay(0);
        manager->SetAttributeStamp([] {
            return clsPlugInManager::AttributeStamp{QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)),
                                                    "0123456789ABCDEF0123456789ABCDEF", "OFFICE:clerk"};
        });
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        manager.reset();
        state.tabObjects.clear();
        SampleBackendFixture::TearDown();
    }

    QString table(const QString &name) const { return '"' + sample->Table(name).replace(".", "\".\"") + '"'; }
    void exec(const QString &sql)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    QString typeId(const QString &name)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"ID\" FROM " + table("TaskTypes") + " WHERE \"Name\" = '" + name + "'");
        return q.next() ? q.value(0).toString() : QString("0");
    }
    void addTransaction(int id, const QString &parcelId, const QString &type, const QString &pin,
                        const QString &role, int closer, const QString &time)
    {
        exec("INSERT INTO " + table("Transactions") +
             " (\"ID\", \"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\", \"UserCloseID\", "
             "\"TimeClose\") "
             "VALUES (" +
             QString::number(id) + ", 9001, " + parcelId + ", " + type + ", '" + pin + "', '" + role + "', " +
             QString::number(closer) + ", " + time + ")");
    }
    TaskCollections gather(const QStringList &columns = {}, const QString &acres = {})
    {
        TaskCollections c;
        int width = 10;
        TaskGathering(state).Gather(9001, columns, acres, width, c);
        return c;
    }
    // The type code the documents give a parcel column.
    int adoType(const QString &column)
    {
        QSqlQuery q(sample->Database());
        q.exec("SELECT \"" + column + "\" FROM " + table("PARCELS") + " WHERE 1 = 0");
        return ParcelColumnTexts::AdoTypeOf(q.record().field(0), state);
    }
    static QStringList texts(const VbCollection<QVariant> &items)
    {
        QStringList out;
        for (int i = 1; i <= items.Count(); ++i)
            out << PlugInTaskXml::ItemText(items.Item(i));
        return out;
    }

    QString parent, child;
    FakeVendorComponent *fake = nullptr;
    std::shared_ptr<clsVendorPlugIn> wrapper;
    std::unique_ptr<clsPlugInManager> manager;
};

TEST_P(PlugInRoad, GathersTheTaskIntoItsCollections)
{
    const TaskCollections c = gather({"LEGAL", "SUBNAME"}, "TOTACRES");
    EXPECT_EQ(texts(c.Task), QStringList({"9001", "SPLIT", "Brenvik", "G9001", "MARROWBY:kdawson",
                                          "3/1/24 10:00:00 AM", "False", "O"}));
    EXPECT_EQ(texts(c.Parents),
              QStringList({"9101|" + parent + "|RETIRE|0104001001000|p|MARROWBY:rpatel|3/1/24 10:00:00 AM"}));
    EXPECT_EQ(texts(c.Children),
              QStringList({"9102|" + child + "|ADD|0104001002000|C|MARROWBY:kdawson|Null"}));
    EXPECT_EQ(c.Pivots.Count(), 0);
    // The link row adds nothing; the role keeps its case, the key is upper.
    ASSERT_EQ(c.MasterCommons.Count(), 2);
    const QString commons = PlugInTaskXml::ItemText(c.MasterCommons.Item(1));
    EXPECT_TRUE(commons.startsWith("LEGAL^")) << commons.toStdString();
    EXPECT_TRUE(commons.endsWith("^'LOT 1 BLOCK 1 ASPEN HEIGHTS'|SUBNAME^" + commons.section('^', 1, 1) +
                                 "^'ASPEN HEIGHTS'" + Separator + "p|0104001001000"))
        << commons.toStdString();
    EXPECT_EQ(c.MasterCommons.KeyAt(1), "P|0104001001000");
    EXPECT_EQ(c.MasterBlobsMemos.Count(), 0);
    EXPECT_EQ(texts(c.Acres), QStringList({"6.771" + Separator + "p|0104001001000",
                                           "6.237" + Separator + "C|0104001002000"}));
}

TEST_P(PlugInRoad, RolesFollowTheirTable)
{
    // "XH" goes to the children only under the type named exactly "Add".
    addTransaction(9104, idOf("0104001003000"), "9201", "0104001003000", "XH", 1, "NULL");
    addTransaction(9105, idOf("0104001004000"), "1", "0104001004000", "XH", 1, "NULL");
    addTransaction(9106, idOf("0104001005000"), "6", "0104001005000", "xp", 1, "NULL");
    addTransaction(9107, idOf("0104001006000"), "6", "0104001006000", "B", 1, "NULL");
    const TaskCollections c = gather();
    const QStringList children = texts(c.Children), parents = texts(c.Parents);
    EXPECT_TRUE(
        children.contains("9104|" + idOf("0104001003000") + "|Add|0104001003000|C|MARROWBY:kdawson|Null"));
    EXPECT_TRUE(
        parents.contains("9105|" + idOf("0104001004000") + "|ADD|0104001004000|P|MARROWBY:kdawson|Null"));
    EXPECT_EQ(texts(c.Pivots), QStringList({"9106|" + idOf("0104001005000") +
                                            "|MODIFY|0104001005000|xp|"
                                            "MARROWBY:kdawson|Null"}));
    const QString both = "9107|" + idOf("0104001006000") + "|MODIFY|0104001006000|B|MARROWBY:kdawson|Null";
    EXPECT_TRUE(parents.contains(both) && children.contains(both));
    // No columns chosen: the commons text is empty, the acres "<null>".
    EXPECT_EQ(PlugInTaskXml::ItemText(c.MasterCommons.Item(1)), Separator + "p|0104001001000");
    EXPECT_EQ(c.MasterCommons.Count(), 6);
    EXPECT_EQ(PlugInTaskXml::ItemText(c.Acres.Item(6)), "<null>" + Separator + "B|0104001006000");
}

TEST_P(PlugInRoad, EveryGatheringErrorStopsTheRoadWithItsText)
{
    const QString abort = " ... Aborting SendTaskToVendors";
    const struct {
        long number;
        QString spoil;
        QString description;
        long task = 9001;
    } cases[] = {
        {10000, "", "Unknown TaskID[9999] in table[" + state.tblTasks + "]" + abort, 9999},
        {10001, "DELETE FROM " + table("TaskTypes"),
         "No TaskType Codes found in table[" + state.tblTaskTypes + "]" + abort},
        {10002, "UPDATE " + table("Tasks") + " SET \"Type\" = 777 WHERE \"ID\" = 9001",
         "Unknown TaskType Code[777] in table[" + state.tblTaskTypes + "]" + abort},
        {10003, "UPDATE " + table("Tasks") + " SET \"UserOpen\" = 888 WHERE \"ID\" = 9001",
         "Unknown UserOpen Code[888] in table[" + state.tblUsers + "]" + abort},
        {10004, "DELETE FROM " + table("Transactions") + " WHERE \"TaskID\" = 9001",
         "Unknown TaskID[9001] in table[" + state.tblTransactions + "]" + abort},
        {10005, "UPDATE " + table("Transactions") + " SET \"TypeID\" = 555 WHERE \"ID\" = 9102",
         "Unknown TransactionType Code[555] in table[" + state.tblTransTypes + "]" + abort},
        {10006, "UPDATE " + table("Transactions") + " SET \"UserCloseID\" = 666 WHERE \"ID\" = 9102",
         "Unknown UserClose Code[666] in table[" + state.tblUsers + "]" + abort},
        // A link row for a parcel gone stops the road too.
        {10007, "UPDATE " + table("Transactions") + " SET \"MasterID\" = 99999 WHERE \"ID\" = 9103",
         "Unknown ID[99999] in table[" + state.tblParcels + "]" + abort},
        {10008, "UPDATE " + table("Transactions") + " SET \"Role\" = 'Q' WHERE \"ID\" = 9102",
         "Unknown Role Code[Q] in table[" + state.tblTransactions + "] for Transaction ID[9102]" + abort},
        {94, "UPDATE " + table("TaskTypes") + " SET \"Alias\" = NULL WHERE \"Name\" = 'REVIEW'",
         "Invalid use of Null"},
        {457,
         "UPDATE " + table("Transactions") +
             " SET \"PIN\" = '0104001001000', \"Role\" = 'P' WHERE \"ID\" = 9102",
         "This key is already associated with an element of this collection"},
    };
    manager->setSelectedAcresColumn("TOTACRES");
    for (const auto &k : cases) {
        ASSERT_TRUE(sample->Database().transaction());
        if (!k.spoil.isEmpty())
            exec(k.spoil);
        prompter.clear();
        fake->sent.clear();
        manager->m_frmStart_SendTaskToVendors(k.task, 1);
        EXPECT_EQ(prompter.texts(),
                  QStringList({"Error '" + QString::number(k.number) + " " + k.description +
                               "' occurred in clsPlugInManager.m_frmStart_SendTaskToVendors ."}))
            << k.number;
        EXPECT_TRUE(fake->sent.isEmpty()) << k.number;
        ASSERT_TRUE(sample->Database().rollback());
    }
    // Every alias counted, though most gatherings failed.
    EXPECT_EQ(manager->MaxAliasWidth(), int(QString("Add Condominium Units").size()));
}

TEST_P(PlugInRoad, TheGateLetsOnlyTheRespondMethodsEventThrough)
{
    int statements = 0;
    ProjectSql::SetStatementHook([&statements](const QString &) { ++statements; });
    manager->m_frmStart_SendTaskToVendors(9001, 2);
    manager->setRespondMethod(0);
    manager->m_frmStart_SendTaskToVendors(9001, 0);
    manager->setRespondMethod(1);
    manager->setPlugInCount(0);
    manager->m_frmStart_SendTaskToVendors(9001, 1);
    EXPECT_EQ(statements, 0);
    EXPECT_TRUE(fake->sent.isEmpty());

    manager->setPlugInCount(1);
    wrapper->setTransferalMethod(2); // import only: gathered, not sent
    manager->m_frmStart_SendTaskToVendors(9001, 1);
    EXPECT_GT(statements, 0);
    EXPECT_TRUE(fake->sent.isEmpty());

    wrapper->setTransferalMethod(3);
    manager->m_frmStart_SendTaskToVendors(9001, 1);
    ASSERT_EQ(fake->sent.size(), 1);
    EXPECT_EQ(fake->sent.at(0).taskType, "SPLIT");
    EXPECT_EQ(fake->sent.at(0).eventType, 0);
    EXPECT_EQ(PlugInTaskXml::TaskTypeOf(fake->sent.at(0).document), "SPLIT");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(PlugInRoad, AttributeChangeIsOneModifyTransaction)
{
    manager->setSelectedAcresColumn("TOTACRES");
    manager->setSelectedMasterColumns(std::make_shared<QStringList>(QStringList{"SUBNAME"}));
    wrapper->setTransferalMethod(3);
    manager->setRespondMethod(2); // the respond method plays no part here
    manager->m_frmStart_SendAttributeToVendors(parent, -1, 2);
    ASSERT_EQ(fake->sent.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(fake->sent.at(0).taskType, "Attribute");
    EXPECT_EQ(fake->sent.at(0).eventType, 2);
    const QString record = "-1|" + parent + "|Modify|0104001001000|B|OFFICE:clerk|5/6/24 7:08:09 AM";
    const QString subname = "SUBNAME^" + QString::number(adoType("SUBNAME")) + "^'ASPEN HEIGHTS'";
    const QByteArray expected =
        ("<ExportToSwap><Tasks><Task "
         "ID=\"-1\"><Type><![CDATA[Attribute]]></Type><Genesis><![CDATA[Brenvik]]></Genesis>"
         "<GUID><![CDATA[0123456789ABCDEF0123456789ABCDEF]]></GUID>"
         "<Machine_UserName><![CDATA[OFFICE:clerk]]></Machine_UserName>"
         "<TimeOpen><![CDATA[5/6/24 7:08:09 AM]]></TimeOpen><IsNumber><![CDATA[False]]></IsNumber>"
         "<Status><![CDATA[C]]></Status><Transactions>"
         "<Parents><Parent><Key><![CDATA[B|0104001001000]]></Key><Value><![CDATA[" +
         record +
         "]]></Value></Parent></Parents>"
         "<Children><Child><Key><![CDATA[B|0104001001000]]></Key><Value><![CDATA[" +
         record +
         "]]></Value></Child></Children><Pivots/>"
         "<MasterCommons><Common><Key><![CDATA[B|0104001001000]]></Key><Value><![CDATA[" +
         subname + Separator +
         "B|0104001001000]]></Value></Common></MasterCommons><MasterBlobsMemos/>"
         "<Acres><Acre><Key><![CDATA[B|0104001001000]]></Key><Value><![CDATA[6.771" +
         Separator + "B|0104001001000]]></Value></Acre></Acres></Transactions></Task></Tasks></ExportToSwap>")
            .toUtf8();
    EXPECT_EQ(fake->sent.at(0).document.toStdString(), expected.toStdString());

    // A parcel id with no row: the message, and nothing sent.
    fake->sent.clear();
    manager->m_frmStart_SendAttributeToVendors("424242", -1, 2);
    EXPECT_EQ(prompter.texts(), QStringList({"Error '10000 Unknown ID[424242] in table[" + state.tblParcels +
                                             "] ... Aborting SendAttributeToVendors' occurred in "
                                             "clsPlugInManager.SendAttributeToVendors ."}));
    EXPECT_TRUE(fake->sent.isEmpty());
    // Event type 0, or no plug-in: nothing read, nothing sent.
    int statements = 0;
    ProjectSql::SetStatementHook([&statements](const QString &) { ++statements; });
    manager->m_frmStart_SendAttributeToVendors(parent, -1, 0);
    manager->setPlugInCount(0);
    manager->m_frmStart_SendAttributeToVendors(parent, -1, 2);
    EXPECT_EQ(statements, 0);
    EXPECT_TRUE(fake->sent.isEmpty());
}

// The attribute document's machine and user on a Linux desktop, where
// USERDOMAIN and USERNAME are seldom set: the host name and USER.
TEST(PlugInStamp, MachineAndUserFollowTheCurrentUserRule)
{
    struct Row {
        QByteArray domain, userName, user;
        QString expected;
    };
    const QString host = QSysInfo::machineHostName();
    ASSERT_FALSE(host.isEmpty());
    for (const Row &row :
         {Row{"OFFICE", "clerk", "other", "OFFICE:clerk"}, Row{{}, {}, "jsmith", host + ":jsmith"},
          Row{"", "", "jsmith", host + ":jsmith"}}) {
        EnvValue domain("USERDOMAIN", row.domain), userName("USERNAME", row.userName), user("USER", row.user);
        EXPECT_EQ(clsPlugInManager::StampNow().machineUser, row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PlugInRoad,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });

} // namespace

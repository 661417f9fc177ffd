// The sample vendor plug-in, loaded as the program loads it: only from the
// plug-in folder, by its ProgID; storing what it receives in its swap table
// over ODBC (SQLite and PostgreSQL), and refusing hostile range documents.

#include "TestDatabases.h"

#include "platform/plugin/PlugInRangeXml.h"
#include "platform/plugin/VendorPlugInLoader.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString ProgId = QStringLiteral("BvkOutgoingSwap.Resources");

QString samplePlugInFile()
{
    const QDir folder(VendorPlugInLoader::ProgramPlugInFolder());
    for (const QString &name : folder.entryList(QDir::Files))
        if (name.contains(QLatin1String("sampleswap")) && QLibrary::isLibrary(name))
            return folder.filePath(name);
    return QString();
}

TEST(VendorPlugInLoader, LoadsOnlyFromThePlugInFolderByProgId)
{
    const QString file = samplePlugInFile();
    ASSERT_FALSE(file.isEmpty()) << "no sample plug-in in "
                                 << VendorPlugInLoader::ProgramPlugInFolder().toStdString();
    QString why;
    EXPECT_NE(VendorPlugInLoader::CreateObject(ProgId, &why), nullptr) << why.toStdString();
    EXPECT_NE(VendorPlugInLoader::CreateObject("bvkoutgoingswap.resources"), nullptr);
    EXPECT_EQ(VendorPlugInLoader::CreateObject("Other.Resources", &why), nullptr);
    EXPECT_FALSE(why.isEmpty());

    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere"), linked = dir.filePath("linked"),
                  nested = dir.filePath("nested");
    for (const QString &folder : {elsewhere, linked, nested + "/sub"})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = elsewhere + "/libmarrowby_sampleswap.so";
    ASSERT_TRUE(QFile::copy(file, copy));
    // A link in the folder to a library outside it, or a library in a
    // sub-folder, is never loaded.
    ASSERT_TRUE(QFile::link(copy, linked + "/libmarrowby_sampleswap.so"));
    ASSERT_TRUE(QFile::copy(file, nested + "/sub/libmarrowby_sampleswap.so"));
    EXPECT_EQ(VendorPlugInLoader::CreateObject(ProgId, linked), nullptr);
    EXPECT_EQ(VendorPlugInLoader::CreateObject(ProgId, nested), nullptr);
    EXPECT_EQ(VendorPlugInLoader::CreateObject(ProgId, dir.filePath("missing")), nullptr);
    // The same library lying in a folder of its own is that folder's plug-in.
    EXPECT_NE(VendorPlugInLoader::CreateObject(ProgId, elsewhere), nullptr);
}

class SamplePlugIn : public ::testing::TestWithParam<TestDatabases::Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == TestDatabases::Kind::Postgres) {
            dsn = TestDatabases::AddPostgresOdbcDataSource();
            if (dsn.isEmpty())
                GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
        } else {
            dsn = databases.OdbcSqliteProject()->DataSource();
        }
        table = "SWAP_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
        component = VendorPlugInLoader::CreateObject(ProgId);
        ASSERT_NE(component, nullptr);
        ASSERT_TRUE(component->Initialize(dsn, "", "", "table=" + table + ";respond=2", ""))
            << component->PlugInErrors().join(";").toStdString();
        ASSERT_TRUE(component->initPlugIn());
        reader = "reader-" + table;
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", reader);
        db.setDatabaseName(dsn);
        ASSERT_TRUE(db.open());
    }
    void TearDown() override
    {
        if (!reader.isEmpty()) {
            {
                QSqlQuery drop(QSqlDatabase::database(reader));
                drop.exec("DROP TABLE " + table);
            }
            QSqlDatabase::database(reader).close();
            QSqlDatabase::removeDatabase(reader);
        }
        component.reset();
    }
    QList<QStringList> rows()
    {
        QList<QStringList> out;
        QSqlQuery q(QSqlDatabase::database(reader));
        EXPECT_TRUE(q.exec("SELECT SEQ, EVENT, TASKTYPE, TASKID, DOCUMENT FROM " + table + " ORDER BY SEQ"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()};
        return out;
    }

    TestDatabases databases;
    QString dsn, table, reader;
    std::unique_ptr<VendorPlugInComponent> component;
};

TEST_P(SamplePlugIn, StoresEveryDocumentItReceives)
{
    EXPECT_EQ(component->GetPlugInType(), "MRA_SampleSwap");
    EXPECT_EQ(component->GetRespondMethod(), 2);
    const QByteArray task =
        "<ExportToSwap><Tasks><Task ID=\"57\"><Type><![CDATA[SPLIT]]></Type>"
        "<Genesis><![CDATA[O'Brien ]]]]><![CDATA[> \xC3\x86r\xC3\xB8]]></Genesis></Task></Tasks>"
        "</ExportToSwap>";
    long id = component->NextTaskID();
    EXPECT_EQ(id, 1);
    QString type = "SPLIT";
    long event = 0;
    ASSERT_TRUE(component->SendTaskToPlugInXML(id, type, event, task))
        << component->PlugInErrors().join(";").toStdString();
    EXPECT_EQ(component->Results(), QStringList({"Task 57 stored as 1"}));
    const QByteArray range = PlugInRangeXml::Write("Export", "100", "200", "Parcel");
    ASSERT_TRUE(component->SendExportToPlugInXML(range));
    EXPECT_TRUE(component->SendImportToPlugInXML(PlugInRangeXml::Write("Import", "A", "B", "Parcel")));
    const QList<QStringList> stored = rows();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(0), QStringList({"1", "0", "SPLIT", "57", QString::fromUtf8(task)}));
    EXPECT_EQ(stored.at(1).mid(0, 3), QStringList({"2", "Export", "Parcel"}));
    // What was stored reads back as the range that was sent.
    PlugInRangeXml::Range read;
    QString why;
    ASSERT_TRUE(PlugInRangeXml::Read(stored.at(1).at(4).toUtf8(), read, why));
    EXPECT_EQ(read.low, "100");
    EXPECT_EQ(read.high, "200");
    EXPECT_EQ(stored.at(2).mid(0, 3), QStringList({"3", "Import", "Parcel"}));
}

TEST_P(SamplePlugIn, RefusesHostileRangesAndWritesNothing)
{
    QByteArray deep;
    for (int i = 0; i < 50000; ++i)
        deep += "<Ranges>";
    const QByteArray hostile[] = {
        "<!DOCTYPE ImportFromVendor [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
        "<ImportFromVendor><Ranges><Range "
        "ID=\"1\"><Low>&b;</Low><High/><Type/></Range></Ranges></ImportFromVendor>",
        "<ImportFromVendor><Ranges><Range "
        "ID=\"1\"><Low>&ext;</Low><High/><Type/></Range></Ranges></ImportFromVendor>",
        "<ImportFromVendor>" + deep,
        QByteArray(100 * 1024 * 1024, ' '),
        "<ImportFromVendor><Ranges><Range ID=\"1\"><Low>1",
        PlugInRangeXml::Write("Export", "1", "2", "Parcel"), // an export handed to the import
        QByteArray(),
    };
    for (const QByteArray &document : hostile) {
        EXPECT_FALSE(component->SendImportToPlugInXML(document)) << document.left(80).toStdString();
        EXPECT_FALSE(component->PlugInErrors().isEmpty());
        EXPECT_FALSE(component->Results().isEmpty());
    }
    long id = 1;
    QString type = "SPLIT";
    long event = 0;
    EXPECT_FALSE(
        component->SendTaskToPlugInXML(id, type, event, "<!DOCTYPE x [<!ENTITY e \"e\">]><x>&e;</x>"));
    EXPECT_FALSE(component->SendTaskToPlugInXML(id, type, event, QByteArray()));
    EXPECT_TRUE(rows().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SwapDatabases, SamplePlugIn,
                         ::testing::Values(TestDatabases::Kind::OdbcSqlite, TestDatabases::Kind::Postgres),
                         [](const auto &info) { return std::string(TestDatabases::KindName(info.param)); });

} // namespace

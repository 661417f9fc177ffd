// Reading the Setup table into the program state, on a small SQLite project
// made here: the key rules, the stopping keys, the version gate, refusals
// and the field definitions merged from the schema and the configuration.

#include "platform/linking/CondoLinkingModel.h"
#include "platform/fields/ControlPosition.h"
#include "platform/fields/FieldDefinitions.h"
#include "maintenance/ParcelUpdateValues.h"
#include "platform/linking/LinkingModel.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/db/ProjectConnection.h"
#include "BareProgramState.h"
#include "ScriptedPrompter.h"
#include "TestDatabases.h"
#include "maplink/PointClassTypes.h"
#include "base/state/ProgramState.h"
#include "app/SetupTableLoader.h"
#include "base/state/TableNames.h"
#include "base/files/modEncrypt.h"
#include "taskedit/parcels/clsExtInheritance.h"
#include "todotasks/clsToDoTasks.h"
#include "RecordingPages.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The title as the loader builds it into its messages. The longer texts below spell it out in
// words instead, so a new title has to be changed there too.
const QString Title = QStringLiteral("Marrowby Administrator");
// Expected for stopping keys, for a missing condominium row and for settings refused without a
// text of their own. The tests compare whole strings, so the "\r\n" and every space count.
const QString ConfigurationMessage =
    "This project requires configuration to take advantage of the new features.\r\n"
    "Please run Marrowby Administrator Configuration to configure the project.";
// Expected when the version is missing, unreadable, zero or negative. A version that reads as a
// positive number but is too low gets the upgrade text instead.
const QString NeverConfiguredMessage =
    "The selected project has never been configured.\r\n"
    "Please run Marrowby Administrator Configuration to configure the project.";
const QString ToDoSetting = "x|y|ToDo|MR_ACRES:TOTACRES|MR_STATUS:Status:MR_TASKID:Task:MR_TASKTYPE:Type:"
                            "MR_PARENT:Parent:MR_USEROPEN:User:MR_TIMEOPEN:Opened";

using Rows = QList<QPair<QString, QString>>;

// A project with a Setup table and a small parcel table.
class SetupTableLoaderTest : public ::testing::Test, protected BareProgramState {
protected:
    // Virtual so that a derived fixture can run the same SetUp on another kind of connection.
    // GoogleTest calls SetUp after construction, so the override is the one reached.
    virtual TestDatabases::Kind kind() const { return TestDatabases::Kind::Sqlite; }

    // Runs before each test, so every test starts with freshly made tables and an empty Setup
    // table. The tests add their own Setup rows through load.
    void SetUp() override
    {
        connection = OpenProject(databases, kind());
        // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so no test
        // runs without a connection.
        ASSERT_FALSE(connection.isEmpty());
        exec(
            "CREATE TABLE Setup (ID INTEGER PRIMARY KEY, BVKProduct VARCHAR(50), VBVariableName VARCHAR(50), "
            "VBVariableValue TEXT)");
        // The tests lean on this exact shape: eight columns, with a number of two decimals, a
        // date, plain text and the map-side type column among them. Another column would change
        // each expected count of 8 and the sorted name list.
        exec("CREATE TABLE Parcels (ID INTEGER PRIMARY KEY, PIN VARCHAR(20), TOTACRES NUMERIC(10,2), "
             "ESRIPARCELTYPE INTEGER, PARCELTYPE INTEGER, ACTDATE DATE, LEGAL VARCHAR(200), ZONE "
             "VARCHAR(10))");
        exec("CREATE TABLE Zones (Code VARCHAR(10))");
        // The rows are unsorted and hold a Null, an empty text and a second R1 on purpose. The
        // value list built from them must come out as A0, C2, R1.
        exec("INSERT INTO Zones VALUES ('R1'), ('C2'), (NULL), (''), ('R1'), ('A0')");
    }

    // ASSERT_TRUE returns only from this function, which must therefore be void. A failed
    // statement marks the test as failed, but the caller carries on with its next line.
    void exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(connection));
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // Replaces the whole Setup table, so a second load in one test sees nothing of the first one's
    // rows. The ids rise by 10 in list order, which is what gives "earlier" and "later" rows their
    // meaning.
    void setRows(const Rows &rows)
    {
        exec("DELETE FROM Setup");
        int id = 10;
        for (const auto &row : rows) {
            QSqlQuery q(QSqlDatabase::database(connection));
            q.prepare("INSERT INTO Setup (ID, VBVariableName, VBVariableValue) VALUES (?, ?, ?)");
            q.addBindValue(id);
            q.addBindValue(row.first);
            // A null QString is stored as a database Null, while "" stays an empty text. The rows
            // written with "" in these tests are therefore present with an empty value, not Null.
            q.addBindValue(row.second.isNull() ? QVariant() : QVariant(row.second));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            id += 10;
        }
    }

    // The rows a configured project needs, with extra rows in between.
    static Rows configured(const Rows &extra = {}, const QString &fields = R"([{"columnName":"PIN"}])")
    {
        // The places matter: tests overwrite or remove index 0 for the version and index 1 for the
        // parcel table. The extra rows come after the table row, so its schema is known by then,
        // and before the field definitions and the condominium row.
        Rows rows{{"MRAVERSION", "4.2"}, {"PARCELTABLE", "Parcels"}};
        rows += extra;
        rows += Rows{{"PARCELTABLEFIELDS", fields}, {"CONDOLINKINGMODEL", ""}};
        return rows;
    }

    // Stores the rows, forgets earlier prompts and runs a new loader. The program state and the
    // recorded pages are kept from the load before, which lets a test see whether a second load
    // really resets or overwrites them.
    bool load(const Rows &rows)
    {
        setRows(rows);
        prompter.clear();
        return SetupTableLoader(state, &pages).LoadSetupTable();
    }

    // Plain messages and error reports are kept apart because the loader refuses in two ways: with
    // a message for a project that needs configuring, and with a report for a value it fails to
    // read.
    QStringList messages() const { return prompter.textsOf(ScriptedPrompter::Kind::Message); }
    QStringList errors() const { return prompter.textsOf(ScriptedPrompter::Kind::ErrorReport); }

    // Gives null both when no fields are loaded and when the column is unknown. Tests that use the
    // result directly rely on the column being in the table they loaded.
    FieldDefinitionPtr field(const QString &column) const
    {
        return state.parcelFields ? state.parcelFields->ItemByName(column) : nullptr;
    }

    TestDatabases databases;
    QString connection;
    // One object serves all loads of a test and load does not clear it, so a page recorded by the
    // first load is still there when the second begins.
    RecordingPages pages;
};

} // namespace

TEST_F(SetupTableLoaderTest, AConfiguredProjectLoadsWithoutAWord)
{
    ASSERT_TRUE(load(configured()));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(state.tblParcels, "Parcels");
    ASSERT_TRUE(state.parcelFields);
    // Only PIN is configured, yet all eight columns of the table are there: the schema supplies
    // the list and the configuration only adjusts it.
    EXPECT_EQ(state.parcelFields->Count(), 8);
    ASSERT_TRUE(state.condoLinkingModel);
    EXPECT_TRUE(state.condoLinkingModel->IsValid());
    EXPECT_FALSE(state.condoLinkingModel->LinkCondoUnits());
    EXPECT_EQ(state.linkingModel->Model(), 0);
    // No MAINTENANCEDEFAULTVIEW row was given, so the first page is shown.
    EXPECT_EQ(pages.shownView, 0);
    EXPECT_EQ(state.currentProject->Version(), 4.2);
}

TEST_F(SetupTableLoaderTest, KeysMatchInAnyCaseAndLaterRowsWin)
{
    // The rows mix two behaviours. COUNTY replaces county, so the value ends as Birch, but the N
    // after a Y for URLALLOWMULTIPLE does not take the Y back. The unreadable DEBUGLEVEL and the
    // unknown key must not stop the load.
    ASSERT_TRUE(load(configured({{"county", "Alder"},
                                 {"COUNTY", "Birch"},
                                 {" STATE", "NM"}, // a key with a blank matches nothing
                                 {"InHouse", "y"},
                                 {"URLALLOWMULTIPLE", "Y"},
                                 {"URLALLOWMULTIPLE", "N"},
                                 {"SHOWHISTORYCOLUMN", "y"},
                                 {"SHOWLINKEDVIEWCOLUMN", "Y"},
                                 {"TASKIMPORT", ToDoSetting},
                                 {"TODOTASKSETUP", ""},
                                 {"DEBUGLEVEL", "abc"},
                                 {"NOSUCHKEY", "whatever"}})));
    EXPECT_EQ(state.county, "Birch");
    EXPECT_EQ(state.stateCode, "");
    // The stored value was a small y; this setting is raised to a capital.
    EXPECT_EQ(state.inHouse, "Y");
    EXPECT_TRUE(state.urlSettings.AllowMultiple);
    // Here the small y is not raised. Only a capital Y counts as yes, so the row turns off a
    // column that is shown by default.
    EXPECT_FALSE(state.showHistoryColumn);
    EXPECT_TRUE(state.showLinkedViewColumn);
    ASSERT_TRUE(state.toDoTasks);
    EXPECT_TRUE(state.toDoTasks->IsConfigured());
    EXPECT_EQ(state.toDoTasks->ToDoTable(), "ToDo");
    EXPECT_EQ(pages.toDoGrids, 1);
}

TEST_F(SetupTableLoaderTest, ToDoSettingsWithoutTheRequiredColumnsLeaveNoQueue)
{
    // The fourth part is empty and the fifth has two pairs where the full setting has five. The
    // project still opens; it only goes without its queue and is told so in a message.
    ASSERT_TRUE(load(configured({{"TASKIMPORT", "x|y|ToDo||MR_STATUS:Status:mr_taskid:Task"}})));
    EXPECT_FALSE(state.toDoTasks);
    EXPECT_EQ(pages.toDoGrids, 0);
    EXPECT_EQ(messages(), QStringList{"The ToDo tab requires configuration, so it will not be visible.  To "
                                      "re-configure please close Marrowby Administrator and open Marrowby "
                                      "Administrator Configuration."});
}

TEST_F(SetupTableLoaderTest, KeysOfAnOlderConfigurationAskForConfiguration)
{
    struct Case {
        Rows rows;
        const char *label;
    };
    // In the second case the aliases row stands before a parcel table that does not exist. The
    // configuration message, and not the one about a missing table, shows that reading stopped at
    // the aliases row.
    const Case cases[] = {
        {{{"CONDOLINKINGMODEL", ""}, {"MRAVERSION", "4.2"}}, "no parcel table read is fine until the gate"},
        {configured({{"FIELDNAMEALIASES", "x"}, {"PARCELTABLE", "NoSuchTable"}}), "aliases stop the reading"},
        {configured({{"FIELDNAMEINHERITANCE", ""}}), "inheritance stops"},
        {configured({{"CONDOMODEL", "1"}}), "old condo model stops"},
        {configured({{"CUSTOMTYPES", ""}}), "custom types"},
        {configured({{"CUSTOMSCALES", ""}}), "custom scales"},
        {configured({{"MAINTENANCEDEFAULTVIEW", ""}}), "empty default view"},
        {configured({{"MAINTENANCEDEFAULTVIEW", "grid"}}), "non-numeric default view"},
        {{{"MRAVERSION", "4.2"},
          {"PARCELTABLE", "Parcels"},
          {"PARCELTABLEFIELDS", R"([{"columnName":"PIN"}])"}},
         "no condominium model row"},
        {{}, "empty Setup table"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(load(c.rows)) << c.label;
        // Comparing the whole list also proves that exactly one message came. The empty table has
        // no version either, yet it gets this text and not the "never configured" one, so the
        // missing condominium row is judged before the version.
        EXPECT_EQ(messages(), QStringList{ConfigurationMessage}) << c.label;
        EXPECT_TRUE(errors().isEmpty()) << c.label;
    }
}

TEST_F(SetupTableLoaderTest, TheDefaultViewChoosesTheFirstMaintenancePage)
{
    // A number is accepted, 0 included, while the empty and the non-numeric value of the test
    // before stop the reading.
    ASSERT_TRUE(load(configured({{"MAINTENANCEDEFAULTVIEW", "2"}})));
    EXPECT_EQ(pages.shownView, 2);
    ASSERT_TRUE(load(configured({{"MAINTENANCEDEFAULTVIEW", "0"}})));
    // The page recorded by the first load was 2 and nothing cleared it, so 0 here shows that the
    // second load chose its page anew.
    EXPECT_EQ(pages.shownView, 0);
}

TEST_F(SetupTableLoaderTest, TheVersionGateLetsThroughFrom41UpToTheProgramsVersion)
{
    const QString upgrade = "Marrowby Administrator was configured using version 4.05 and requires the "
                            "configuration to be upgraded to the current version.\r\nTo upgrade the current "
                            "configuration, please run Marrowby Administrator Configuration.";
    const QString downgrade =
        "Marrowby Administrator was configured using version 4.3 and is incompatible with the "
        "current version 4.2.\r\nTo downgrade the current configuration, please run Marrowby "
        "Administrator Configuration.";
    struct Case {
        QString version;
        bool passes;
        QString message;
    };
    // Versions are compared as decimal numbers, not part by part: 4.05 is below 4.1 and refused,
    // 4.15 lies between 4.1 and 4.2 and passes. Text after a leading number is ignored, so "4.2
    // beta" counts as 4.2, while "abc" counts as no version.
    const Case cases[] = {
        {"4.2", true, ""},
        {"4.1", true, ""},
        {"4.15", true, ""},
        {"4.05", false, upgrade},
        {"4.3", false, downgrade},
        {"0", false, NeverConfiguredMessage},
        {"abc", false, NeverConfiguredMessage},
        {"-1", false, NeverConfiguredMessage},
        {"4.2 beta", true, ""},
    };
    for (const Case &c : cases) {
        Rows rows = configured();
        // Index 0 is the MRAVERSION row that configured puts first.
        rows[0].second = c.version;
        EXPECT_EQ(load(rows), c.passes) << c.version.toStdString();
        // Joining an empty list gives "", so a passing case also checks that nothing was said.
        EXPECT_EQ(messages().join("|"), c.message) << c.version.toStdString();
    }
    // Without a version row the project counts as never configured.
    Rows rows = configured();
    // The condominium row is still there, so this load gets as far as the version check; without
    // that row the answer would be the configuration message.
    rows.removeFirst();
    EXPECT_FALSE(load(rows));
    EXPECT_EQ(messages(), QStringList{NeverConfiguredMessage});
}

TEST_F(SetupTableLoaderTest, FailuresEndInTheErrorReportAndLeaveNoConfiguration)
{
    struct Case {
        Rows extra;
        const char *description;
    };
    // The overflow values sit just where the number types end: 40000 is past 32767, the top of 16
    // bits, and 99999999999 is past 2147483647, the top of 32 bits. "Lot|1|Tract" has a name
    // without its code, and the trailing "~~~" opens a second, empty source that lacks its eight
    // fields.
    const Case cases[] = {
        {{{"LINKINGMODEL", "abc"}}, "Type mismatch"},
        {{{"LINKINGMODEL", "99999999999"}}, "Overflow"},
        {{{"CENTROIDTYPES", "Lot|1|Tract"}}, "Subscript out of range"},
        {{{"CENTROIDTYPES", "Lot|one"}}, "Type mismatch"},
        {{{"MRASERVICEPACK", "40000"}}, "Overflow"},
        {{{"EXTERNALINHERITANCE", "DSN,src,user,,T,PIN,PIN,A|B~~~"}}, "eight fields"},
        {{{"EXTERNALINHERITANCE", "DSN,src,user,abc,T,PIN,PIN,A|B"}},
         "You have entered the wrong encryption string"},
        {{{"MAINTENANCESAVEBUTTON", "9120,3000"}},
         "The Setup value MAINTENANCESAVEBUTTON is not valid. The stored control position cannot be read"},
        {{{"PARCELTABLEFIELDS", "[{\"columnName\":\"PIN\",\"hidden\":\"Y\"}]"}, {"PARCELTABLEFIELDS", "[{]"}},
         "The Setup value PARCELTABLEFIELDS is not valid. The stored parcel field definitions cannot be "
         "read"},
    };
    for (const Case &c : cases) {
        Rows rows = configured({{"COUNTY", "Alder"}});
        // Each extra row goes in just before the last one and so keeps its order: with five rows
        // the first lands at index 4, the next at index 5. COUNTY, the parcel table and a valid
        // field list are read by then, so the failure has something to undo.
        for (const auto &row : c.extra)
            rows.insert(rows.size() - 1, row);
        EXPECT_FALSE(load(rows)) << c.description;
        // This has to be an ASSERT, because first() in the next line must not be called on an
        // empty list.
        ASSERT_EQ(errors().size(), 1) << c.description;
        const QString report = errors().first();
        EXPECT_TRUE(report.startsWith("Error: ")) << report.toStdString();
        EXPECT_TRUE(report.contains(c.description)) << report.toStdString();
        EXPECT_TRUE(report.contains("An error occurred in the Function, frmStart.LoadSetupTable, of Marrowby "
                                    "Administrator 4.2.\r\n"))
            << report.toStdString();
        // Only the start of the query is compared, so the check does not depend on which table the
        // last query read.
        EXPECT_TRUE(report.contains("Last Query: SELECT * FROM")) << report.toStdString();
        EXPECT_TRUE(messages().isEmpty()) << c.description;
        // Nothing of the refused project stays configured.
        EXPECT_EQ(state.county, "") << c.description;
        EXPECT_FALSE(state.parcelFields) << c.description;
        EXPECT_EQ(state.tblParcels, "") << c.description;
        // The list object itself must survive the refusal; it is emptied, not removed.
        EXPECT_EQ(state.pointClassTypes->Count(), 0) << c.description;
    }
}

TEST_F(SetupTableLoaderTest, RefusedSettingsWithoutAMessageOfTheirOwnAskForConfiguration)
{
    // In order: no field definitions, a well-formed but empty list of them, no parcel table, and a
    // condominium model that is not a known value. The empty list "[]" asks for configuration,
    // whereas the broken "[{]" of the test above ends in an error report.
    const Rows cases[] = {
        {{"MRAVERSION", "4.2"}, {"PARCELTABLE", "Parcels"}, {"CONDOLINKINGMODEL", ""}},
        configured({}, "[]"),
        {{"MRAVERSION", "4.2"},
         {"PARCELTABLEFIELDS", R"([{"columnName":"PIN"}])"},
         {"CONDOLINKINGMODEL", ""}},
        {{"MRAVERSION", "4.2"},
         {"PARCELTABLE", "Parcels"},
         {"PARCELTABLEFIELDS", R"([{"columnName":"PIN"}])"},
         {"CONDOLINKINGMODEL", "stacked"}},
    };
    for (const Rows &rows : cases) {
        EXPECT_FALSE(load(rows));
        EXPECT_EQ(messages(), QStringList{ConfigurationMessage});
        EXPECT_TRUE(errors().isEmpty());
        // The model is left null even in the first three cases, where its row was present and
        // acceptable.
        EXPECT_FALSE(state.condoLinkingModel);
    }
}

TEST_F(SetupTableLoaderTest, AMissingParcelTableEndsTheReadingAtOnce)
{
    // The second PARCELTABLE row replaces the valid name with one that does not exist. The aliases
    // row after it would bring the configuration message, so its absence shows that nothing more
    // was read.
    EXPECT_FALSE(load(configured({{"PARCELTABLE", "Parcel"}, {"FIELDNAMEALIASES", "x"}})));
    EXPECT_EQ(messages(),
              QStringList{"The configured parcel table, Parcel, is missing in the Marrowby Administrator "
                          "database.\r\nPlease run the Marrowby Administrator Configuration to "
                          "re-configure."});
}

TEST_F(SetupTableLoaderTest, PointClassesFillTheListAndTheDefaultCentroidIsChosen)
{
    // The setting is a run of name and code pairs: "Lot|1|Tract|2" gives two entries, each shown
    // with "Centroid: " before its name. The default names Tract, so index 1 is chosen and its
    // code 2 recorded.
    ASSERT_TRUE(load(configured(
        {{"LINKINGMODEL", "1"}, {"CENTROIDTYPES", "Lot|1|Tract|2"}, {"DEFAULTCENTROIDTYPE", "Tract"}})));
    const PointClassTypes &list = *state.pointClassTypes;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.item(0).text, "Centroid: Lot");
    EXPECT_EQ(list.item(0).code, 1);
    EXPECT_EQ(list.item(1).text, "Centroid: Tract");
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_TRUE(list.Visible());
    EXPECT_EQ(state.pointClassKind, 1);
    EXPECT_EQ(state.pointClassCode, 2);

    // Model 3 has the point bit as well as the next one. The non-centroid entry stands first in
    // the list and its name contains the word Tract too; the choice falls on it, so kind 0 and
    // code 7 are recorded and not the centroid's code 2.
    ASSERT_TRUE(load(configured({{"LINKINGMODEL", "3"},
                                 {"NONCENTROIDTYPES", "Tract Corner|7"},
                                 {"CENTROIDTYPES", "Lot|1|Tract|2"},
                                 {"DEFAULTCENTROIDTYPE", "Tract"}})));
    EXPECT_EQ(state.pointClassTypes->Count(), 3);
    EXPECT_EQ(state.pointClassTypes->ListIndex(), 0);
    EXPECT_EQ(state.pointClassKind, 0);
    EXPECT_EQ(state.pointClassCode, 7);

    // Without the point bit the choice is recorded as none.
    ASSERT_TRUE(load(
        configured({{"LINKINGMODEL", "2"}, {"CENTROIDTYPES", "Lot|1"}, {"DEFAULTCENTROIDTYPE", "Lot"}})));
    // Model 2 is binary 10, so the lowest bit is not set. The list still has its row selected;
    // only the recorded kind and code become -1.
    EXPECT_EQ(state.pointClassTypes->ListIndex(), 0);
    EXPECT_EQ(state.pointClassKind, -1);
    EXPECT_EQ(state.pointClassCode, -1);
}

TEST_F(SetupTableLoaderTest, NewParcelTypeComesFromTheFifthLinkingItem)
{
    struct Case {
        Rows extra;
        long type;
    };
    // Four parts leave the type at -1, meaning none was given. A fifth part that is empty counts
    // as 0, 6.5 becomes 6, and parts after the fifth are ignored. When both keys are present the
    // later row decides, so 7 replaces 5.
    const Case cases[] = {
        {{{"FABRICLINKING", "a|b|c|d"}}, -1},
        {{{"FABRICLINKING", "a|b|c|d|5"}}, 5},
        {{{"FABRICLINKING", "a|b|c|d|5"}, {"POLYGONLINKING", "a|b|c|d|7|x"}}, 7},
        {{{"POLYGONLINKING", "a|b|c|d|"}}, 0},
        {{{"POLYGONLINKING", "a|b|c|d|6.5"}}, 6},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(load(configured(c.extra)));
        EXPECT_EQ(state.newParcelEsriType, c.type);
    }
}

TEST_F(SetupTableLoaderTest, OnlyAFiveFieldSwapConnectionReplacesTheProjectListOne)
{
    // The project list's values are set once and must survive the first load, so a change can only
    // come from the rows.
    state.currentProject->SetSwapConnection("list1", "list2", "listpw", "list4", "list5");
    // The password travels as hexadecimal digits of its cipher text, which can never contain the
    // '|' that divides the parts. It is encrypted with the same user name that stands in the
    // second part.
    const QString hex = modEncrypt::EncryptString("secret", "swapuser").toLatin1().toHex();
    // These two rows have four and six parts. Neither is an error; both are passed over and the
    // values of the project list stay.
    ASSERT_TRUE(load(configured({{"OUTGOINGSWAPCONNECTION", "a|swapuser|" + hex + "|d"},
                                 {"OUTGOINGSWAPCONNECTION", "a|swapuser|" + hex + "|d|e|f"}})));
    EXPECT_EQ(state.currentProject->SwapPart1(), "list1");
    ASSERT_TRUE(load(configured({{"OUTGOINGSWAPCONNECTION", "a|swapuser|" + hex + "|d|e"}})));
    EXPECT_EQ(state.currentProject->SwapPart1(), "a");
    EXPECT_EQ(state.currentProject->SwapPassword(), "secret");
    EXPECT_EQ(state.currentProject->SwapPart5(), "e");
}

TEST_F(SetupTableLoaderTest, ExternalInheritanceSourcesAreReadInOrder)
{
    // An empty setting means no sources and is no error, unlike an empty source after a trailing
    // "~~~", which refuses the project.
    ASSERT_TRUE(load(configured({{"EXTERNALINHERITANCE", ""}})));
    EXPECT_TRUE(state.externalInheritances.isEmpty());
    // "~~~" divides the sources, ',' the eight fields of each, '!' the mapped pairs and '|' the
    // two names of a pair. The first source thus has two mappings. The second ends in a comma, so
    // its eighth field exists but is empty and it has none.
    ASSERT_TRUE(load(configured(
        {{"EXTERNALINHERITANCE", "DSN,one,,,T1,PIN,PIN,LEGAL|L!ZONE|Z~~~UDL,two.udl,,,T2,PIN,APN,"}})));
    ASSERT_EQ(state.externalInheritances.size(), 2);
    EXPECT_EQ(state.externalInheritances[0]->ODBCSource(), "one");
    EXPECT_EQ(state.externalInheritances[0]->MappedFields().size(), 2);
    EXPECT_EQ(state.externalInheritances[1]->RelatedField(), "APN");
    EXPECT_TRUE(state.externalInheritances[1]->MappedFields().isEmpty());

    // The password is stored as the cipher's own text and held plain.
    const QString cipher = modEncrypt::EncryptString("owl pass", "RimValley");
    ASSERT_TRUE(
        load(configured({{"EXTERNALINHERITANCE", "DSN,one,clerk," + cipher + ",T1,PIN,PIN,LEGAL|L"}})));
    ASSERT_EQ(state.externalInheritances.size(), 1);
    EXPECT_EQ(state.externalInheritances[0]->ODBCPassword(), "owl pass");
}

TEST_F(SetupTableLoaderTest, TheSchemaBuildGivesDefaultFormatsByKind)
{
    ASSERT_TRUE(load(configured()));
    const auto acres = field("TOTACRES");
    ASSERT_TRUE(acres);
    EXPECT_EQ(acres->Caption(), "TOTACRES");
    EXPECT_EQ(acres->Format().ControlKind(), FieldFormat::ControlNumber);
    // NUMERIC(10,2) leaves 10 - 2 = 8 digits before the point and two after it. The upper bound is
    // the largest whole number of eight digits, 99999999.
    EXPECT_EQ(acres->Format().NumberFormat(), "########.##");
    EXPECT_EQ(acres->Format().MaxValue(), 99999999.0);
    EXPECT_EQ(field("ACTDATE")->Format().ControlKind(), FieldFormat::ControlDate);
    EXPECT_EQ(field("LEGAL")->Format().ControlKind(), FieldFormat::ControlText);
    // An INTEGER column without a declared precision still gets a number format.
    const auto id = field("ID");
    EXPECT_EQ(id->Format().ControlKind(), FieldFormat::ControlNumber);
    // The precision itself is not fixed here; what must hold is that it is positive and that the
    // format has one '#' for each digit.
    EXPECT_GT(id->Precision(), 0);
    EXPECT_EQ(id->Format().NumberFormat(), QString(id->Precision(), '#'));
    // The map-side parcel type column gets no default format at all.
    EXPECT_EQ(field("ESRIPARCELTYPE")->Format(), FieldFormat());
    EXPECT_TRUE(field("ESRIPARCELTYPE")->Editable());
    EXPECT_FALSE(field("ESRIPARCELTYPE")->Hidden());
    // Column names come sorted, letter case ignored.
    QStringList names;
    for (const auto &f : *state.parcelFields)
        names << f->ColumnName();
    EXPECT_EQ(names, (QStringList{"ACTDATE", "ESRIPARCELTYPE", "ID", "LEGAL", "PARCELTYPE", "PIN", "TOTACRES",
                                  "ZONE"}));
}

TEST_F(SetupTableLoaderTest, ConfiguredFieldsAreMergedIntoTheSchemaOnes)
{
    // Each entry tries one merge rule: a number format that must give way, a date without a
    // format, a value list joined with a lookup table, a list of pairs, and a column the table
    // does not have.
    const QString fields = R"([
        {"columnName":"TOTACRES","caption":"Acres","allowsNull":false,"required":false,
         "format":{"controlKind":2,"numberFormat":"0.0","maxValue":0}},
        {"columnName":"ACTDATE","caption":"Active","allowsNull":true,"required":false,"hidden":true,
         "defaultValue":"today","inheritanceMode":1,"skipOnInsert":true,"isMapAttribute":true},
        {"columnName":"ZONE","caption":"Zone","allowsNull":true,
         "format":{"controlKind":1,"valueList":" a , ,b","lookupTable":"Zones","lookupColumn":"Code"}},
        {"columnName":"PARCELTYPE","format":{"controlKind":1,"valueList":"Standard,3,Common,1,Odd,"}},
        {"columnName":"NOTINTABLE","caption":"ignored"}])";
    ASSERT_TRUE(load(configured({}, fields)));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains("left out: NOTINTABLE.")) << messages().first().toStdString();

    const auto acres = field("TOTACRES");
    EXPECT_EQ(acres->Caption(), "Acres");
    // The configured "0.0" is dropped in favour of the schema's format.
    EXPECT_EQ(acres->Format().NumberFormat(), "########.##") << "a numeric column keeps its schema format";
    EXPECT_EQ(acres->Format().MaxValue(), 99999999.0) << "a configured bound of 0 gives the schema one back";
    // The entry says required false and allowsNull false; the second one decides.
    EXPECT_TRUE(acres->Required()) << "a field that allows no Null is required";

    const auto active = field("ACTDATE");
    EXPECT_FALSE(active->Required());
    EXPECT_TRUE(active->Hidden());
    EXPECT_EQ(active->DefaultValue(), "today");
    EXPECT_EQ(active->InheritanceMode(), 1);
    EXPECT_TRUE(active->SkipOnInsert());
    EXPECT_TRUE(active->IsMapAttribute());
    // The ACTDATE entry carries no format, and still the date control from the schema is gone: the
    // empty configured format, a text control, takes its place.
    EXPECT_EQ(active->Format().ControlKind(), FieldFormat::ControlText)
        << "the configured format replaces it";

    QStringList zone;
    for (const auto &v : field("ZONE")->DomainValues())
        zone << v.Value() + "=" + v.DisplayText();
    // The Null entry comes first because the field allows Null. " a , ,b" is trimmed and loses its
    // blank item, giving a and b. The lookup values follow, sorted, R1 only once, without the
    // table's Null and empty rows.
    EXPECT_EQ(zone, (QStringList{"<Null>=<Null>", "a=a", "b=b", "A0=A0", "C2=C2", "R1=R1"}));

    QStringList types;
    for (const auto &v : field("PARCELTYPE")->DomainValues())
        types << v.Value() + "=" + v.DisplayText();
    // For this column the list is read as pairs of display text and value: "Standard,3" becomes
    // 3=Standard. Odd has no value and is dropped, and there is no Null entry because the field
    // does not allow Null.
    EXPECT_EQ(types, (QStringList{"3=Standard", "1=Common"}));

    EXPECT_EQ(field("LEGAL")->Caption(), "LEGAL") << "no configured definition: schema settings";
    EXPECT_FALSE(field("NOTINTABLE"));
    EXPECT_EQ(state.parcelFields->Count(), 8);
}

TEST_F(SetupTableLoaderTest, ConfiguredFieldsOfColumnsTheTableLacksAreNamedOnceAndLeftOut)
{
    // The project renamed its columns; the configured fields still name the old ones.
    exec("CREATE TABLE LandParcels (ID INTEGER PRIMARY KEY, PARCEL_NO VARCHAR(20) NOT NULL, "
         "MAPSTATUS VARCHAR(2), ISACTIVE VARCHAR(1))");
    const QString fields = R"([{"columnName":"PIN","caption":"Parcel Number"},
        {"columnName":"ID","caption":"Parcel ID","editable":false},
        {"columnName":"STATUS","caption":"Link Status","allowsNull":true},
        {"columnName":"ACTIVE","caption":"Active"}])";
    // Written out in full because configured would first name the Parcels table. The rows naming
    // the new columns follow the table row, and the fields come after them.
    Rows rows{{"MRAVERSION", "4.2"},        {"PARCELTABLE", "LandParcels"}, {"PARCELNMBRFIELD", "PARCEL_NO"},
              {"STATUSFIELD", "MAPSTATUS"}, {"ACTIVEFIELD", "ISACTIVE"},    {"PARCELTABLEFIELDS", fields},
              {"CONDOLINKINGMODEL", ""}};
    ASSERT_TRUE(load(rows)) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors().isEmpty());
    // The names are listed in the order of the configured fields, in a single message, and the
    // project opens all the same.
    EXPECT_EQ(messages(),
              (QStringList{"The parcel table, LandParcels, has no column of these configured fields, "
                           "which are left out: PIN, STATUS, ACTIVE.\r\nPlease run the " +
                           Title + " Configuration to re-configure the parcel table's fields."}));
    QStringList names;
    for (const auto &f : *state.parcelFields)
        names << f->ColumnName();
    // All four columns of the table are there, also the three that no configured field describes.
    EXPECT_EQ(names, (QStringList{"ID", "ISACTIVE", "MAPSTATUS", "PARCEL_NO"}));
    EXPECT_EQ(field("ID")->Caption(), "Parcel ID");
    // A column without a configured field needs a value only when the table says so.
    EXPECT_TRUE(field("MAPSTATUS")->AllowsNull());
    EXPECT_FALSE(field("MAPSTATUS")->Required());
    EXPECT_FALSE(field("PARCEL_NO")->AllowsNull());

    // Fields that all have their columns open without a word.
    ASSERT_TRUE(load(configured()));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A date bound written in no form the program reads (the field's own, ISO,
// "MM/dd/yyyy") is told when the project opens, in one message naming each
// field and bound, in every locale; it bounds nothing. Bounds of a number
// input are no dates, and readable bounds open without a word.
TEST_F(SetupTableLoaderTest, ADateBoundThatNamesNoDateIsToldOnceNamingItsFieldAndBound)
{
    // Month 13 and the words are the two bounds that cannot be read. "2030-12-31" is readable
    // although its field has no format of its own, and "never" belongs to a number input, so
    // neither may be mentioned.
    const QString fields = R"([{"columnName":"PIN"},
        {"columnName":"ACTDATE","caption":"Active Date",
         "format":{"controlKind":3,"dateFormat":"dd.MM.yyyy","minDate":"01.01.2000","maxDate":"31.13.2030"}},
        {"columnName":"LEGAL","caption":"Recorded",
         "format":{"controlKind":3,"minDate":"the first of May","maxDate":"2030-12-31"}},
        {"columnName":"TOTACRES","format":{"controlKind":2,"minDate":"never"}}])";
    for (const char *locale : {"C", "de_DE", "fr_FR"}) {
        // This changes the default for the whole process. Reading a bound or wording the message
        // by the locale's own rules would show up as a difference between the three rounds.
        QLocale::setDefault(QLocale(locale));
        ASSERT_TRUE(load(configured({}, fields))) << prompter.texts().join("\n").toStdString();
        EXPECT_EQ(
            messages(),
            QStringList{"These date bounds of the parcel table's fields name no date and bound nothing: "
                        "Active Date MaxDate \"31.13.2030\", Recorded MinDate \"the first of May\".\r\n"
                        "A date bound is written in its field's date format, as yyyy-MM-dd or as "
                        "MM/dd/yyyy.\r\nPlease run the " +
                        Title + " Configuration to re-configure the parcel table's fields."})
            << locale;
        // The bound read holds; the one told bounds nothing.
        EXPECT_EQ(ParcelUpdateValues::Refusal(*field("ACTDATE"), "31.12.1999"),
                  "Active Date must be a date between 01.01.2000 and any date.")
            << locale;
        EXPECT_EQ(ParcelUpdateValues::Refusal(*field("ACTDATE"), "31.12.2099"), "") << locale;
    }
    // Puts the process back to the C locale, so neither the second half nor later tests run under
    // the French one.
    QLocale::setDefault(QLocale::c());
    // The first field writes one bound as MM/dd/yyyy and the other in its own format; the second
    // has a time after its date. An empty bound means no bound and is not reported.
    const QString readable = R"([{"columnName":"PIN"},
        {"columnName":"ACTDATE","format":{"controlKind":3,"dateFormat":"dd.MM.yyyy","minDate":"01/01/2000",
         "maxDate":"31.12.2030"}},
        {"columnName":"LEGAL","format":{"controlKind":3,"minDate":"2000-01-01 00:00:00","maxDate":""}}])";
    ASSERT_TRUE(load(configured({}, readable)));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(SetupTableLoaderTest, TheMapSideParcelTypeIsShownOnlyWithValues)
{
    const QString withValues = R"([{"columnName":"ESRIPARCELTYPE","allowsNull":true,
                                    "format":{"controlKind":1,"valueList":"Lot,1,Tract,2"}}])";
    ASSERT_TRUE(load(configured({}, withValues)));
    auto esri = field("ESRIPARCELTYPE");
    EXPECT_TRUE(esri->Editable());
    EXPECT_TRUE(esri->IsMapAttribute());
    EXPECT_FALSE(esri->Hidden());
    // Two pairs of text and value plus the Null entry make three.
    EXPECT_EQ(esri->DomainValues().Count(), 3);

    // The entry asks for an editable field, but a list control without values overrules that: the
    // column is hidden and cannot be edited.
    const QString lookupOnly = R"([{"columnName":"ESRIPARCELTYPE","allowsNull":true,"editable":true,
                                    "format":{"controlKind":1}}])";
    ASSERT_TRUE(load(configured({}, lookupOnly)));
    esri = field("ESRIPARCELTYPE");
    EXPECT_EQ(esri->DomainValues().Count(), 0) << "no Null entry without an inline list";
    EXPECT_FALSE(esri->Editable());
    EXPECT_FALSE(esri->IsMapAttribute());
    EXPECT_TRUE(esri->Hidden());
}

TEST_F(SetupTableLoaderTest, ARenamedParcelTypeColumnAfterTheTableRowSplitsTheTwoRules)
{
    // Both entries have the same format without values, so the different outcome below comes only
    // from which name is in force.
    const QString fields = R"([{"columnName":"ZONE","format":{"controlKind":1}},
                               {"columnName":"ESRIPARCELTYPE","format":{"controlKind":1}}])";
    // The renaming row is read after PARCELTABLE, when the schema fields have already been built
    // under the default name, and before the definitions are merged.
    ASSERT_TRUE(load(configured({{"ESRIPARCELTYPECOLUMN", "ZONE"}}, fields)));
    // The schema build skipped the format of the name in force then...
    EXPECT_EQ(state.colEsriParcelType, "ZONE");
    // ...and the merge applies the parcel-type rules to the new name.
    EXPECT_TRUE(field("ZONE")->Hidden());
    EXPECT_FALSE(field("ESRIPARCELTYPE")->Hidden());
}

TEST_F(SetupTableLoaderTest, ALoadStartsFromNothingOfTheProjectBefore)
{
    // Sets optional parts as well as plain values, so that the second load has something of each
    // sort to clear.
    ASSERT_TRUE(load(configured({{"COUNTY", "Alder"},
                                 {"TASKIMPORT", ToDoSetting},
                                 {"PINGLYPHDATABASE", "Township=99~-~Lot=9999"},
                                 {"LINKINGMODEL", "5"},
                                 {"CENTROIDTYPES", "Lot|1"},
                                 {"PARCELNMBRFIELD", "parcel_no"},
                                 {"MAINTENANCESAVEBUTTON", R"({"left":100})"}})));
    EXPECT_EQ(state.colPin, "parcel_no");
    EXPECT_EQ(state.saveButtonPosition->Left(), 100);
    // The stored position gives only the left edge; the members it leaves out keep their defaults.
    EXPECT_EQ(state.saveButtonPosition->Top(), 3000);
    ASSERT_TRUE(state.toDoTasks);
    ASSERT_TRUE(state.pinGlyphs);

    // The default names are restored before the second load, so the check of colPin below covers
    // this call and the load together, not the load alone.
    TableNames::SetDefaultNames(state);
    ASSERT_TRUE(load(configured()));
    EXPECT_EQ(state.county, "");
    EXPECT_FALSE(state.toDoTasks);
    EXPECT_FALSE(state.pinGlyphs);
    EXPECT_EQ(state.linkingModel->Model(), 0);
    EXPECT_EQ(state.pointClassTypes->Count(), 0);
    EXPECT_EQ(state.colPin, "PIN");
    EXPECT_EQ(state.saveButtonPosition->Left(), 9120);
}

TEST_F(SetupTableLoaderTest, ARefusedLoadLeavesBothPartsOfTheConfigurationAtTheirDefaults)
{
    // What an earlier project left: Setup values and system type ids.
    state.county = "Alder";
    state.inHouse = "Y";
    state.linkedCaption = "Deeds";
    state.linkedPictureSyntax = "x";
    state.showHistoryColumn = false;
    state.newParcelEsriType = 4;
    state.maintenanceDefaultView = 1;
    // A null position must be replaced by a new default object, not merely have its numbers reset.
    state.saveButtonPosition.reset();
    state.addTaskTypeID = 7;
    state.modifyTransTypeID = 9;
    state.addCondoUnitsTaskTypeID = 11;
    // An unreadable linking model makes the load fail partway, after earlier rows have been taken
    // in.
    EXPECT_FALSE(load(configured({{"LINKINGMODEL", "abc"}})));

    EXPECT_EQ(state.county, "");
    EXPECT_EQ(state.inHouse, "N");
    EXPECT_EQ(state.linkedCaption, "");
    EXPECT_EQ(state.linkedPictureSyntax, "%PICTUREFIELD%");
    // Several defaults are not zero or empty: this flag is true, the parcel type is -1 and the
    // in-house mark is N. Clearing the state to zeros would not be enough.
    EXPECT_TRUE(state.showHistoryColumn);
    EXPECT_EQ(state.newParcelEsriType, -1);
    EXPECT_EQ(state.maintenanceDefaultView, 0);
    ASSERT_TRUE(state.saveButtonPosition);
    EXPECT_EQ(state.saveButtonPosition->Left(), 9120);
    EXPECT_EQ(state.saveButtonPosition->Width(), 540);
    ASSERT_TRUE(state.linkingModel);
    EXPECT_EQ(state.linkingModel->Model(), 0);
    EXPECT_EQ(state.addTaskTypeID, 0);
    EXPECT_EQ(state.modifyTransTypeID, 0);
    EXPECT_EQ(state.addCondoUnitsTaskTypeID, 0);
}

TEST_F(SetupTableLoaderTest, ConfiguredParcelNamesAreKeptAsWrittenAlsoForKind4)
{
    // The kind has to be set before SetDefaultNames, which chooses the upper-case names by it.
    state.databaseType = 4;
    TableNames::SetDefaultNames(state);
    EXPECT_EQ(state.tblSetup, "SETUP");
    EXPECT_EQ(state.colSetupVariableName, "VBVARIABLENAME");
    // The state now asks for SETUP while the table was created as Setup; SQLite ignores letter
    // case in table names, so the same table is found. The small "statusfield" matches its key as
    // well.
    ASSERT_TRUE(load(configured({{"PARCELNMBRFIELD", "parcel_no"}, {"statusfield", "Link_Status"}})))
        << prompter.texts().join("\n").toStdString();
    // Only the built-in names are in capitals. Configured ones stay as written, and the
    // unconfigured active column keeps its default, ACTIVE.
    EXPECT_EQ(state.tblParcels, "Parcels");
    EXPECT_EQ(state.colPin, "parcel_no");
    EXPECT_EQ(state.colStatus, "Link_Status");
    EXPECT_EQ(state.colActive, "ACTIVE");
}

TEST_F(SetupTableLoaderTest, ConfiguredColumnsTheDriverCannotReadByNameRefuseTheProject)
{
    // SQLite's driver drops the '"' of a field's name: a column so named
    // could not be read by its name (nor a parcel saved by its id).
    exec(
        R"(CREATE TABLE QuotedParcels ("PARCEL""ID" INTEGER PRIMARY KEY, "PIN""NO" VARCHAR(20), PIN VARCHAR(20)))");
    const Rows quotedId{{"PARCELTABLE", "QuotedParcels"}, {"PARCELIDFIELD", "PARCEL\"ID"}};
    Rows rows = configured(quotedId);
    // Removes configured's own PARCELTABLE row at index 1, so that QuotedParcels is the only
    // parcel table named.
    rows.removeAt(1);
    EXPECT_FALSE(load(rows));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    EXPECT_EQ(
        messages(),
        (QStringList{"The configured parcel column, PARCEL\"ID, cannot be read by its name from "
                     "the " +
                     Title + " database.\r\nPlease run the " + Title + " Configuration to re-configure."}));
    EXPECT_EQ(state.colParcelID, "ID"); // the refused project left nothing behind
    EXPECT_EQ(state.tblParcels, "");

    // With two such columns the message changes to its plural wording and lists both in one go.
    rows = configured(quotedId + Rows{{"PARCELNMBRFIELD", "PIN\"NO"}});
    rows.removeAt(1);
    EXPECT_FALSE(load(rows));
    EXPECT_EQ(
        messages(),
        (QStringList{"The configured parcel columns, PARCEL\"ID, PIN\"NO, cannot be read by their "
                     "names from the " +
                     Title + " database.\r\nPlease run the " + Title + " Configuration to re-configure."}));
}

// The same project reached through an ODBC data source.
class SetupTableLoaderOdbcTest : public SetupTableLoaderTest {
protected:
    // SetUp of the base class picks this up and builds the same tables over ODBC. The tests of the
    // base fixture are not repeated for this class; only those declared with it run here.
    TestDatabases::Kind kind() const override { return TestDatabases::Kind::OdbcSqlite; }
};

TEST_F(SetupTableLoaderOdbcTest, AConfiguredProjectLoadsThroughOdbc)
{
    const QString fields = R"([{"columnName":"TOTACRES","caption":"Acres"},
                               {"columnName":"ZONE","allowsNull":true,
                                "format":{"controlKind":1,"lookupTable":"Zones","lookupColumn":"Code"}}])";
    // Goes through the parts where a driver matters: reading Setup rows, describing the columns
    // and querying a lookup table.
    ASSERT_TRUE(load(configured({{"COUNTY", "Alder"}}, fields))) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(state.county, "Alder");
    EXPECT_EQ(state.parcelFields->Count(), 8);
    EXPECT_EQ(field("TOTACRES")->Caption(), "Acres");
    // Four values: the Null entry and the zones A0, C2 and R1, with the Null, empty and repeated
    // rows left out as on the direct connection.
    EXPECT_EQ(field("ZONE")->DomainValues().Count(), 4);
}

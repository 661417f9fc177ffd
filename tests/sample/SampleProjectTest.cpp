// The sample project loads on SQLite, PostgreSQL and an ODBC source, and holds what it
// promises: the tables the program reads, the Setup rows a project needs to
// open, a county's worth of parcels in folders, and tasks whose transactions
// make genealogies.
#include "SampleProject.h"

#include "platform/system/LocalFiles.h"

#include <QFile>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Runs each test once per backend. SetUp gives every run its own project, and the helpers build on
// one another: T quotes a table name, Scalar and Column run a statement and read its first column,
// and Count and ChildPins put those together. The helpers read through the sample's own
// connection, so they also see what a test has just changed.
class SampleProjectTest : public ::testing::TestWithParam<SampleBackend> {
protected:
    void SetUp() override
    {
        sample = SampleProject::Create(GetParam());
        // The skip is asked about before validity, so a backend that cannot run here is reported
        // as skipped and not as failed. Either macro leaves SetUp at once, and the test body then
        // does not run.
        if (sample->Skipped())
            GTEST_SKIP() << qPrintable(sample->Error());
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
    }

    // A table name quoted for the statement, with the schema on PostgreSQL.
    QString T(const QString &table) const
    {
        // The quotes are needed because PostgreSQL folds unquoted names to lower case and would
        // look for parcels instead of PARCELS. With a schema s the result is "s"."PARCELS";
        // without one it is "PARCELS" alone.
        const QString name = u'"' + table + u'"';
        return sample->Schema().isEmpty() ? name : u'"' + sample->Schema() + QStringLiteral("\".") + name;
    }

    // Expects at least one row. A failed statement or an empty result records a failure and
    // returns an invalid value, which toLongLong turns into 0. A check that expects 0 may then
    // pass by itself, but the test still fails through the recorded failure.
    QVariant Scalar(const QString &sql) const
    {
        QSqlQuery q(sample->Database());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
            return {};
        }
        return q.value(0);
    }

    // The condition goes in as raw SQL after WHERE, so its column names need their own double
    // quotes. Both arguments are filled in by one arg call, so a percent marker inside the
    // condition's text is not replaced. A condition that names another table must therefore have
    // been completed by the caller.
    long Count(const QString &table, const QString &where = {}) const
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2")
                          .arg(T(table), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toLongLong();
    }

    // Keeps the statement's row order and its duplicates; a NULL becomes an empty string. A failed
    // statement records a failure and gives an empty list, so callers check the size before they
    // index.
    QStringList Column(const QString &sql) const
    {
        QStringList values;
        QSqlQuery q(sample->Database());
        EXPECT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // Children of a standard parcel by the genealogy relation: the "C" and "B"
    // members of the non-pivot tasks in which it is "P" or "B".
    QStringList ChildPins(const QString &pin) const
    {
        const long id = sample->ParcelId(pin);
        // The inner select finds the tasks in which the parcel is a parent, and the outer one
        // lists those tasks' children. A task with A as "P" and X and Y as "C" gives X, Y for A. A
        // parcel with role "B" stands on both sides, so it is listed among its own children. The
        // id is filled in by a second arg call, which finds %5 as the lowest marker left.
        return Column(
            QStringLiteral("SELECT p.\"PIN\" FROM %1 t JOIN %2 p ON t.\"MasterID\" = p.\"ID\" "
                           "JOIN %3 k ON t.\"TaskID\" = k.\"ID\" JOIN %4 y ON k.\"Type\" = y.\"ID\" "
                           "WHERE t.\"Role\" IN ('C','B') AND y.\"Pivot\" = 0 AND t.\"TaskID\" IN "
                           "(SELECT \"TaskID\" FROM %1 WHERE \"MasterID\" = %5 AND \"Role\" IN ('P','B')) "
                           "ORDER BY p.\"PIN\"")
                .arg(T("Transactions"), T("PARCELS"), T("Tasks"), T("TaskTypes"))
                .arg(id));
    }

    // A new fixture object is made for each test, so rows that one test inserts or deletes are
    // gone with its copy.
    std::unique_ptr<SampleProject> sample;
};

TEST_P(SampleProjectTest, HasEveryTableWithTheColumnsTheProgramReads)
{
    // The lists are compared with the table as they stand, so the order and the letter case of the
    // columns count as well as their names. A column added to the sample has to be added here at
    // the same position.
    const std::map<QString, QStringList> columns = {
        {"Setup",
         {"ID", "BVKProduct", "MachineTarget", "ComponentTarget", "VBVariableName", "VBVariableType",
          "VBVariableValue"}},
        {"Attachments", {"ID", "TaskID", "Name", "DateAttached", "Image", "TypeID", "MasterID"}},
        {"AttachmentTypes", {"ID", "Name"}},
        {"Tasks", {"ID", "Type", "Genesis", "GUID", "UserOpen", "TimeOpen", "IsNumber", "Status"}},
        {"TaskTypes",
         {"ID", "Name", "Alias", "Disabled", "ParentsMin", "ParentsMax", "PTransID", "ChildrenMin",
          "ChildrenMax", "CTransID", "Pivot", "FieldValues", "DefaultType", "System", "RetireParents",
          "CloneParent"}},
        {"Transactions", {"ID", "TaskID", "MasterID", "TypeID", "PIN", "Role", "UserCloseID", "TimeClose"}},
        {"TransTypes", {"ID", "Name", "Condition", "Image", "System"}},
        {"Users", {"ID", "UserName", "Machine"}},
        {"PARCELS",
         {"ID",        "PIN",    "PARENTID", "PARENTPIN", "PARCELTYPE", "ESRIPARCELTYPE", "TOTACRES",
          "ACTIVE",    "STATUS", "SUBNAME",  "OLD",       "LEGAL",      "RESEARCH",       "CANTLOCATE",
          "DELIVERED", "AG",     "ACTDATE",  "MODDATE",   "DOCUMENT",   "REMARKS"}},
    };
    for (const auto &[table, expected] : columns) {
        QSqlQuery q(sample->Database());
        // The condition is false for every row, so the statement returns no data but still
        // describes its columns. An unreadable table ends the test here, while a wrong column list
        // below lets the remaining tables be checked.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(T(table))))
            << qPrintable(table) << ": " << qPrintable(q.lastError().text());
        QStringList actual;
        for (int i = 0; i < q.record().count(); ++i)
            actual << q.record().fieldName(i);
        EXPECT_EQ(actual, expected) << qPrintable(table);
    }
}

TEST_P(SampleProjectTest, SetupRowsOpenTheProject)
{
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT \"ID\", \"VBVariableName\", \"VBVariableValue\" FROM %1 ORDER BY \"ID\"")
            .arg(T("Setup"))));
    // Names are stored in upper case, so the lookups below do not depend on how the row spells
    // them. If a name occurs twice, the row with the higher ID wins.
    std::map<QString, QString> setup;
    long lastId = 0;
    while (q.next()) {
        // The rows already come sorted by ID, so this fails on an ID that occurs twice or on a
        // first ID below 1.
        EXPECT_GT(q.value(0).toLongLong(), lastId) << "row order column";
        lastId = q.value(0).toLongLong();
        setup[q.value(1).toString().toUpper()] = q.value(2).toString();
    }
    EXPECT_EQ(setup["MRAVERSION"], "4.2");
    // Presence is tested with count because reading a missing key with square brackets adds it
    // with an empty value. A key must not be read that way before its count is checked.
    EXPECT_EQ(setup.count("CONDOLINKINGMODEL"), 1u);
    EXPECT_EQ(setup["COUNTY"], "Sample County");
    EXPECT_FALSE(setup["STATE"].isEmpty());
    EXPECT_NE(setup["STATE"], "NM");
    EXPECT_EQ(setup["LINKINGMODEL"], "2") << "a polygon model, so that the map link is used";
    EXPECT_FALSE(setup["PINGLYPHDATABASE"].isEmpty());
    for (const char *key :
         {"INITIALGRANULARITY", "MAXGRANULARITY", "PARCELGLYPH", "CONDOGLYPH", "CONDOHEADER"})
        EXPECT_FALSE(setup[key].isEmpty()) << key;
    // Keys of an older configuration would stop the project from opening.
    for (const char *key :
         {"CUSTOMTYPES", "CUSTOMSCALES", "FIELDNAMEALIASES", "FIELDNAMEINHERITANCE", "CONDOMODEL"})
        EXPECT_EQ(setup.count(key), 0u) << key;

    // The configured parcel table is reachable under the configured name.
    const QString parcelTable = setup["PARCELTABLE"];
    EXPECT_EQ(parcelTable, sample->Table("PARCELS"));
    // The configured name is quoted part by part, since quotes around the whole would make the dot
    // part of a single name: s.PARCELS becomes "s"."PARCELS". A name without a dot gives one
    // quoted part.
    QString quotedTable;
    for (const QString &part : parcelTable.split(u'.'))
        quotedTable += (quotedTable.isEmpty() ? QString() : QStringLiteral(".")) + u'"' + part + u'"';
    EXPECT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedTable)).toLongLong(), 0);
}

TEST_P(SampleProjectTest, ParcelsFillFoldersOfACounty)
{
    const long parcels = Count("PARCELS");
    EXPECT_GE(parcels, 250);
    EXPECT_LE(parcels, 600);

    // Complete PINs (13 characters) fill the Township / Section / Block folders.
    EXPECT_EQ(
        Column(QStringLiteral("SELECT DISTINCT SUBSTR(\"PIN\", 1, 2) FROM %1 WHERE LENGTH(\"PIN\") = 13 "
                              "ORDER BY 1")
                   .arg(T("PARCELS"))),
        QStringList({"01", "02"}));
    // The folder levels are prefixes of the PIN: 0104001003000 lies in 01, then 0104, then
    // 0104001. Each level's prefix contains the one above it, so these six count sections across
    // both townships.
    EXPECT_EQ(
        Column(QStringLiteral("SELECT DISTINCT SUBSTR(\"PIN\", 1, 4) FROM %1 WHERE LENGTH(\"PIN\") = 13")
                   .arg(T("PARCELS")))
            .size(),
        6);
    EXPECT_GE(
        Column(QStringLiteral("SELECT DISTINCT SUBSTR(\"PIN\", 1, 7) FROM %1 WHERE LENGTH(\"PIN\") = 13")
                   .arg(T("PARCELS")))
            .size(),
        25);
    EXPECT_EQ(Count("PARCELS", "LENGTH(\"PIN\") <> 13"), 4) << "the Unknown folder";
    // Needs its own check, because the length of a NULL is NULL and the count above passes over
    // such a row.
    EXPECT_EQ(Count("PARCELS", "\"PIN\" IS NULL"), 0);
    // The inner select gives one row for each PIN that more than one parcel holds, so the outer
    // count is the number of repeated PINs and not of surplus rows.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT \"PIN\" FROM %1 GROUP BY \"PIN\" "
                                    "HAVING COUNT(*) > 1) d")
                         .arg(T("PARCELS")))
                  .toLongLong(),
              0)
        << "PINs are unique";

    // Retired parcels, and every link status the program styles.
    EXPECT_GE(Count("PARCELS", "\"ACTIVE\" = 'N'"), 20);
    EXPECT_EQ(Count("PARCELS", "\"ACTIVE\" NOT IN ('Y','N')"), 0);
    for (const char *status : {"L", "B", "H"})
        EXPECT_GT(Count("PARCELS", QStringLiteral("\"STATUS\" = '%1'").arg(status)), 0) << status;
    EXPECT_GT(Count("PARCELS", "\"STATUS\" IS NULL AND \"ACTIVE\" = 'Y'"), 0);

    // A remark with a semicolon and an apostrophe-bearing attachment survive loading.
    EXPECT_GT(Count("PARCELS", "\"REMARKS\" = 'BOUNDARY IN QUESTION; SEE SURVEY FILE'"), 0);
    // The doubled apostrophe is SQL's way to write one inside a string, so the stored name holds a
    // single one.
    EXPECT_EQ(Count("Attachments", "\"Name\" = 'Site photo, O''Brien lane'"), 1);
}

TEST_P(SampleProjectTest, CondominiumUnitsPointAtTheirCommonArea)
{
    EXPECT_EQ(Count("PARCELS", "\"PARCELTYPE\" = 1"), 2);
    // The join below must find the same 16. A unit whose parent id, parent PIN or first ten digits
    // do not match drops out of the join and leaves the count short.
    EXPECT_EQ(Count("PARCELS", "\"PARCELTYPE\" = 2"), 16);
    EXPECT_EQ(Count("PARCELS", "\"PARCELTYPE\" NOT IN (1, 2, 3)"), 0);
    // Every unit names its common area by id and PIN, and shares its first ten digits.
    EXPECT_EQ(
        Scalar(QStringLiteral(
                   "SELECT COUNT(*) FROM %1 u JOIN %1 h ON u.\"PARENTID\" = h.\"ID\" "
                   "WHERE u.\"PARCELTYPE\" = 2 AND h.\"PARCELTYPE\" = 1 "
                   "AND u.\"PARENTPIN\" = h.\"PIN\" AND SUBSTR(u.\"PIN\", 1, 10) = SUBSTR(h.\"PIN\", 1, 10) "
                   "AND SUBSTR(h.\"PIN\", 11, 3) = '000'")
                   .arg(T("PARCELS")))
            .toLongLong(),
        16);
}

TEST_P(SampleProjectTest, TasksAndTransactionsAreConsistent)
{
    // The system task and transaction types are there by name.
    for (const char *name : {"ADD", "DELETE", "RETIRE", "UNRETIRE", "ADD CONDO", "ADD CONDO UNITS"})
        EXPECT_EQ(Count("TaskTypes", QStringLiteral("UPPER(\"Name\") = '%1'").arg(name)), 1) << name;
    for (const char *name : {"ADD", "DELETE", "RETIRE", "UNRETIRE", "LINK", "MODIFY"})
        EXPECT_EQ(Count("TransTypes", QStringLiteral("UPPER(\"Name\") = '%1'").arg(name)), 1) << name;
    EXPECT_EQ(Count("TaskTypes", "\"Name\" = 'Custom' AND \"System\" = 1"), 1);
    EXPECT_GE(Count("TaskTypes", "\"Disabled\" = 1"), 1);
    EXPECT_GE(Count("TaskTypes", "\"Pivot\" = 1 AND \"Disabled\" = 0"), 1);
    EXPECT_GE(Count("TaskTypes", "\"PTransID\" = -1"), 1);

    // Open and completed tasks; a task is open exactly while a transaction is.
    EXPECT_GE(Count("Tasks", "\"Status\" = 'O'"), 3);
    EXPECT_GE(Count("Tasks", "\"Status\" = 'C'"), 15);
    // Together with the next check this covers both directions: an open task has at least one
    // transaction without a closing time, and a completed one has none. An open task with no
    // transactions at all fails here too.
    EXPECT_EQ(Count("Tasks", QStringLiteral("\"Status\" = 'O' AND \"ID\" NOT IN (SELECT \"TaskID\" FROM %1 "
                                            "WHERE \"TimeClose\" IS NULL)")
                                 .arg(T("Transactions"))),
              0);
    EXPECT_EQ(Count("Tasks", QStringLiteral("\"Status\" = 'C' AND \"ID\" IN (SELECT \"TaskID\" FROM %1 "
                                            "WHERE \"TimeClose\" IS NULL)")
                                 .arg(T("Transactions"))),
              0);
    EXPECT_EQ(Count("Tasks", "\"Genesis\" <> 'Brenvik' OR LENGTH(\"GUID\") <> 32"), 0);
    // DISTINCT leaves out repeats and NULLs, so the two counts agree only when every task has a
    // GUID of its own.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT \"GUID\") FROM %1").arg(T("Tasks"))).toLongLong(),
              Count("Tasks"));

    // References hold: tasks, types, users; parcels except the two deleted ones.
    EXPECT_EQ(
        Count("Transactions", QStringLiteral("\"TaskID\" NOT IN (SELECT \"ID\" FROM %1)").arg(T("Tasks"))),
        0);
    EXPECT_EQ(Count("Transactions",
                    QStringLiteral("\"TypeID\" NOT IN (SELECT \"ID\" FROM %1)").arg(T("TransTypes"))),
              0);
    EXPECT_EQ(Count("Tasks", QStringLiteral("\"Type\" NOT IN (SELECT \"ID\" FROM %1)").arg(T("TaskTypes"))),
              0);
    EXPECT_EQ(Count("Tasks", QStringLiteral("\"UserOpen\" NOT IN (SELECT \"ID\" FROM %1)").arg(T("Users"))),
              0);
    EXPECT_EQ(
        Count("Attachments", QStringLiteral("\"TaskID\" NOT IN (SELECT \"ID\" FROM %1) OR \"TypeID\" NOT IN "
                                            "(SELECT \"ID\" FROM %2)")
                                 .arg(T("Tasks"), T("AttachmentTypes"))),
        0);
    // Transactions carry their own copy of the PIN, so a deleted parcel can still be named.
    // Several transactions may point at the same missing parcel, hence the DISTINCT.
    EXPECT_EQ(Column(QStringLiteral(
                         "SELECT DISTINCT \"PIN\" FROM %1 WHERE \"MasterID\" NOT IN (SELECT \"ID\" FROM %2) "
                         "ORDER BY 1")
                         .arg(T("Transactions"), T("PARCELS"))),
              QStringList({"0111004901000", "0111004902000"}));
    // For a deleted parcel the inner select gives NULL, the comparison is then NULL as well, and
    // the row is not counted. "MasterID" has no prefix and means the transaction's column, because
    // PARCELS has none of that name.
    EXPECT_EQ(Count("Transactions",
                    QStringLiteral("\"PIN\" <> (SELECT p.\"PIN\" FROM %1 p WHERE p.\"ID\" = \"MasterID\")")
                        .arg(T("PARCELS"))),
              0);
    // This check rejects a role outside the list, and the loop after it makes sure that each
    // listed role really occurs.
    EXPECT_EQ(Count("Transactions", "\"Role\" NOT IN ('P','C','B','L','XH','XP')"), 0);
    for (const char *role : {"P", "C", "B", "L", "XH", "XP"})
        EXPECT_GT(Count("Transactions", QStringLiteral("\"Role\" = '%1'").arg(role)), 0) << role;
}

TEST_P(SampleProjectTest, SplitsMakeAGenealogyOfFourGenerations)
{
    // 0104001003000 was split; its second lot was split again, and so was that one's second lot.
    const QStringList first = ChildPins("0104001003000");
    // The size must be asserted before last() is called, which needs a list that is not empty. The
    // list is sorted by PIN, so last() is the lot with the highest number.
    ASSERT_EQ(first.size(), 2);
    const QStringList second = ChildPins(first.last());
    ASSERT_EQ(second.size(), 2);
    const QStringList third = ChildPins(second.last());
    EXPECT_EQ(third.size(), 3);
    for (const QString &pin : first + second + third)
        EXPECT_TRUE(pin.startsWith("0104001")) << qPrintable(pin);
    // Split parents are retired, the last generation is active.
    EXPECT_EQ(Count("PARCELS", QStringLiteral("\"PIN\" IN ('0104001003000','%1','%2') AND \"ACTIVE\" = 'N'")
                                   .arg(first.last(), second.last())),
              3);
    // Joining with quote, comma, quote inside the quoted marker makes a list of strings: the PINs
    // a, b and c become 'a','b','c'.
    EXPECT_EQ(
        Count("PARCELS", QStringLiteral("\"PIN\" IN ('%1') AND \"ACTIVE\" = 'Y'").arg(third.join("','"))), 3);
    // Two lots of another split were combined into one.
    const QStringList split = ChildPins("0104002005000");
    ASSERT_EQ(split.size(), 3);
    // Both source lots are parents in the same combining task, so each must list the same single
    // child.
    EXPECT_EQ(ChildPins(split[0]), ChildPins(split[1]));
    EXPECT_EQ(ChildPins(split[0]).size(), 1);
}

TEST_P(SampleProjectTest, NewRowsGetFreshIds)
{
    // Counted before the insert. The new ID must be this count plus one: with 20 tasks loaded, the
    // next is 21. That fails if the numbering starts again at 1 or leaves a gap after the loaded
    // rows.
    const long tasks = Count("Tasks");
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(
        q.exec(QStringLiteral("INSERT INTO %1 (\"Type\", \"Genesis\", \"GUID\", \"UserOpen\", \"IsNumber\", "
                              "\"Status\") VALUES (1, 'Brenvik', 'NEWGUID', 1, 0, 'O')")
                   .arg(T("Tasks"))))
        << qPrintable(q.lastError().text());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT \"ID\" FROM %1 WHERE \"GUID\" = 'NEWGUID'").arg(T("Tasks")))
                  .toLongLong(),
              tasks + 1);
    // Gives the PIN alone, so the ID and the values checked below have to come from the table's
    // own definition.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO %1 (\"PIN\") VALUES ('0230005006000')").arg(T("PARCELS"))))
        << qPrintable(q.lastError().text());
    EXPECT_GT(sample->ParcelId("0230005006000"), 0);
    // Column defaults of a new parcel.
    EXPECT_EQ(Count("PARCELS", "\"PIN\" = '0230005006000' AND \"ACTIVE\" = 'Y' AND \"PARCELTYPE\" = 3"), 1);
}

TEST_P(SampleProjectTest, CopiesAreIndependent)
{
    auto other = SampleProject::Create(GetParam());
    ASSERT_TRUE(other->IsValid()) << qPrintable(other->Error());
    // Source and schema are compared as one text, because copies may differ in either: a file of
    // their own, or a schema of their own within a shared database.
    EXPECT_NE(other->DataSource() + other->Schema(), sample->DataSource() + sample->Schema());
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM %1").arg(T("Transactions"))));
    EXPECT_EQ(Count("Transactions"), 0);
    QSqlQuery o(other->Database());
    // T cannot be used here, since it quotes with the schema of the fixture's sample and would
    // read the table that was just emptied.
    ASSERT_TRUE(o.exec(QStringLiteral("SELECT COUNT(*) FROM %1")
                           .arg(other->Schema().isEmpty()
                                    ? QStringLiteral("\"Transactions\"")
                                    : u'"' + other->Schema() + QStringLiteral("\".\"Transactions\""))));
    ASSERT_TRUE(o.next());
    EXPECT_GT(o.value(0).toLongLong(), 100);
}

TEST_P(SampleProjectTest, ProjectLineNamesTheCopy)
{
    const QStringList fields = sample->ProjectLine().split(u'|');
    // The split keeps empty parts, so an empty password or schema still counts as a field. The
    // size is asserted because the lines below index up to 6.
    ASSERT_EQ(fields.size(), 7);
    EXPECT_EQ(fields[0], "project");
    EXPECT_EQ(fields[1], "Sample County");
    EXPECT_EQ(fields[3], sample->DataSource());
    EXPECT_EQ(fields[5], "") << "no password";
    EXPECT_EQ(fields[6], sample->Schema());
    switch (GetParam()) {
    case SampleBackend::SQLite:
        EXPECT_EQ(fields[3], "sqlite:" + sample->FilePath());
        break;
    case SampleBackend::PostgreSQL:
        EXPECT_TRUE(fields[3].startsWith("pgsql:")) << qPrintable(fields[3]);
        EXPECT_FALSE(fields[6].isEmpty());
        break;
    case SampleBackend::OdbcSqlite:
        // The other two backends put a prefix with a colon before their source, so a name without
        // one is told apart from them.
        EXPECT_FALSE(fields[3].contains(u':')) << "a DSN";
        break;
    }

    // The project list of the data folder names the copy.
    ASSERT_TRUE(sample->WriteProjectList());
    QFile list(LocalFiles().ProjectListFile());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The whole file is compared, so the list must hold this one line and its line end, with
    // nothing left from an earlier project.
    EXPECT_EQ(QString::fromLocal8Bit(list.readAll()), sample->ProjectLine() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, SampleProjectTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL,
                                           SampleBackend::OdbcSqlite),
                         [](const ::testing::TestParamInfo<SampleBackend> &info) {
                             // The returned text becomes the last part of the test's name, as in
                             // Backends/SampleProjectTest.NewRowsGetFreshIds/SQLite. GoogleTest
                             // accepts only letters, digits and underscores there and wants each
                             // name once, so a backend added to the values above needs its own
                             // case here.
                             switch (info.param) {
                             case SampleBackend::SQLite:
                                 return "SQLite";
                             case SampleBackend::PostgreSQL:
                                 return "PostgreSQL";
                             case SampleBackend::OdbcSqlite:
                                 return "OdbcSqlite";
                             }
                             return "Unknown";
                         });

} // namespace

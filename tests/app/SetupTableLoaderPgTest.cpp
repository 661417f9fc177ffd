// Field definitions built from a real PostgreSQL schema (numeric precision
// and scale, a GUID column) and merged with the configured ones; the start
// check of the configured parcel columns on PostgreSQL.

#include "platform/fields/FieldDefinitions.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SqlDialect.h"
#include "BareProgramState.h"
#include "TestDatabases.h"
#include "base/state/ProgramState.h"
#include "app/SetupTableLoader.h"
#include "base/state/TableNames.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Runs on the connection of this name and reports the server's own error text. A failed ASSERT
// leaves only this helper.
void exec(const QString &connection, const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// A Setup table of these rows.
void setup(const QString &connection, const QList<QPair<QString, QString>> &rows)
{
    // The names are quoted because PostgreSQL folds unquoted ones to lower case, and the program
    // looks for the mixed-case spelling.
    exec(connection, R"(CREATE TABLE "Setup" ("ID" integer PRIMARY KEY, "VBVariableName" varchar(50),
                        "VBVariableValue" text))");
    int id = 1;
    for (const auto &row : rows) {
        QSqlQuery q(QSqlDatabase::database(connection));
        // Bound values let the JSON in the configured fields go in without escaping its quotes.
        q.prepare(R"(INSERT INTO "Setup" VALUES (?, ?, ?))");
        q.addBindValue(id++);
        q.addBindValue(row.first);
        q.addBindValue(row.second);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
}

// A project on the test server, without tables.
class SetupTableLoaderPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a test server the test is skipped here, before anything tries to connect.
        SKIP_WITHOUT_TEST_PG();
        connection = bare.OpenProject(databases, TestDatabases::Kind::Postgres);
        ASSERT_FALSE(connection.isEmpty());
    }

    // The order of these members matters: state refers into bare, which therefore has to be built
    // first, and databases is destroyed after both.
    TestDatabases databases;
    BareProgramState bare;
    ProgramState &state = bare.state;
    QString connection;
};

} // namespace

// The document column is configured as an empty string and the Parcels table has no such column.
// The check has to take that as not configured: the load succeeds, nothing is prompted and the
// column name stays empty.
TEST_F(SetupTableLoaderPg, AParcelColumnConfiguredEmptyIsPassedOverByTheStartCheck)
{
    exec(connection, R"(CREATE TABLE "Parcels" ("ID" integer, "PIN" varchar(20)))");
    setup(connection, {{"MRAVERSION", "4.2"},
                       {"PARCELTABLE", "Parcels"},
                       {"DOCUMENTFIELD", ""},
                       {"PARCELTABLEFIELDS", R"([{"columnName":"PIN"}])"},
                       {"CONDOLINKINGMODEL", ""}});
    // The native pass comes first because the ODBC pass switches state over to its own connection
    // and database type.
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "ODBC" : "native");
        if (odbc) {
            // The same project through an ODBC data source.
            const QString dsn = "MarrowbySetupEmptyRole";
            TestDatabases::AddPostgresDataSource(dsn, state.currentProject->Schema());
            // One name serves as both the Qt connection name and the data source name, so it can
            // also be used as the state's connection below.
            QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", dsn);
            db.setDatabaseName(dsn);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            state.adoConnection = dsn;
            QString error;
            // The type is asked anew from the ODBC connection, and the default table names are set
            // again to go with it.
            state.databaseType = state.sqlDialect->GetDatabaseType(dsn, error);
            TableNames::SetDefaultNames(state);
        }
        // Clears the messages of the former pass, so that the check below speaks for this one
        // only.
        bare.prompter.clear();
        ASSERT_TRUE(SetupTableLoader(state).LoadSetupTable())
            << bare.prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(bare.prompter.shown().isEmpty()) << bare.prompter.texts().join("\n").toStdString();
        EXPECT_EQ(state.colDocument, "");
    }
    // State goes back to the native connection before the ODBC one is removed. The db handle has
    // already ended with the loop body, as Qt requires before a connection is removed.
    state.adoConnection = connection;
    QSqlDatabase::removeDatabase("MarrowbySetupEmptyRole");
}

TEST_F(SetupTableLoaderPg, FieldDefinitionsFollowThePostgresSchema)
{
    exec(connection, R"(CREATE TABLE "Parcels" ("ID" integer, "PIN" varchar(20), "TOTACRES" numeric(10,2),
                        "N5" numeric(5,0), "N33" numeric(3,3), "GID" uuid, "ACTDATE" timestamp,
                        "ESRIPARCELTYPE" integer, "COUNT" bigint NOT NULL, "RATIO" double precision, "SHARE" real))");
    // TOTACRES is given a number format that the schema has to override, while its maximum of 500
    // has to survive. For GID nearly every setting differs from what is expected below, so a
    // wrongly applied one would show.
    const QString fields = R"([
        {"columnName":"TOTACRES","caption":"Acres","format":{"controlKind":2,"maxValue":500,"numberFormat":"0"}},
        {"columnName":"GID","caption":"Global Id","defaultValue":"x","inheritanceMode":2,"editable":false,
         "hidden":true,"allowsNull":true,"required":true,"skipOnInsert":true,"format":{"controlKind":4,"editMask":"&"}}
    ])";
    setup(connection, {{"MRAVERSION", "4.2"},
                       {"PARCELTABLE", "Parcels"},
                       {"PARCELTABLEFIELDS", fields},
                       {"CONDOLINKINGMODEL", ""}});

    ASSERT_EQ(state.tblSetup, state.currentProject->Schema() + ".Setup");
    ASSERT_TRUE(SetupTableLoader(state).LoadSetupTable()) << bare.prompter.texts().join("\n").toStdString();

    struct Case {
        const char *column;
        int controlKind;
        QString numberFormat;
        double maxValue;
    };
    // Formats follow precision and scale: numeric(10,2) gives 10 - 2 = 8 places before the point
    // and 2 after, and numeric(5,0) gives five places and a maximum of 99999. With numeric(3,3) no
    // digit is left before the point, so the maximum is 0. Whole-number types use their digit
    // count, 10 for integer and 19 for bigint.
    const Case cases[] = {
        {"TOTACRES", FieldFormat::ControlNumber, "########.##", 500},
        {"N5", FieldFormat::ControlNumber, "#####", 99999},
        {"N33", FieldFormat::ControlNumber, ".###", 0},
        {"ID", FieldFormat::ControlNumber, QString(10, '#'), 9999999999.0},
        {"COUNT", FieldFormat::ControlNumber, QString(19, '#'), 9999999999999999999.0},
        // Floating point: decimals of its own, never shown as a whole number.
        {"RATIO", FieldFormat::ControlNumber, QString(15, '#') + "." + QString(15, '#'), 999999999999999.0},
        {"SHARE", FieldFormat::ControlNumber, QString(15, '#') + "." + QString(15, '#'), 9999999.0},
        {"ACTDATE", FieldFormat::ControlDate, "", 0},
        {"PIN", FieldFormat::ControlText, "", 0},
    };
    for (const Case &c : cases) {
        const auto f = state.parcelFields->ItemByName(c.column);
        // ItemByName may come back empty, and the lines below would then dereference a null
        // pointer.
        ASSERT_TRUE(f) << c.column;
        EXPECT_EQ(f->Format().ControlKind(), c.controlKind) << c.column;
        EXPECT_EQ(f->Format().NumberFormat(), c.numberFormat) << c.column;
        EXPECT_EQ(f->Format().MaxValue(), c.maxValue) << c.column;
    }
    EXPECT_EQ(state.parcelFields->ItemByName("PIN")->Length(), 20);
    EXPECT_TRUE(state.parcelFields->ItemByName("PIN")->AllowsNull());
    EXPECT_EQ(state.parcelFields->ItemByName("TOTACRES")->Scale(), 2);

    // COUNT is declared NOT NULL, unlike PIN above, so nullability is taken from the schema.
    EXPECT_FALSE(state.parcelFields->ItemByName("COUNT")->AllowsNull());

    // A GUID column takes the configured caption and format, nothing else.
    const auto gid = state.parcelFields->ItemByName("GID");
    // The caption and the masked-text format come from the configuration. The default value "x",
    // inheritance mode 2 and the editable, hidden, required and skip-on-insert settings are all
    // ignored.
    EXPECT_EQ(gid->AdoType(), FieldDefinition::AdoTypeGuid);
    EXPECT_EQ(gid->Caption(), "Global Id");
    EXPECT_EQ(gid->Format().ControlKind(), FieldFormat::ControlMaskedText);
    EXPECT_EQ(gid->DefaultValue(), "");
    EXPECT_EQ(gid->InheritanceMode(), 0);
    EXPECT_TRUE(gid->Editable());
    EXPECT_FALSE(gid->Hidden());
    EXPECT_TRUE(gid->AllowsNull()) << "the column's own nullability";
    EXPECT_FALSE(gid->Required());
    EXPECT_FALSE(gid->SkipOnInsert());
}

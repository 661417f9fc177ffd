/*
 * Opens projects with various schemas and database types and reads back the table and column names
 * that SetDefaultNames puts into the program state. The schema and the type together shape the
 * names of the task tables, while the parcel names keep fixed defaults. A second project opened on
 * the same state shows that names are built afresh, not from those left there.
 */
#include "platform/db/DatabaseType.h"
#include "base/state/ProgramState.h"
#include "platform/db/ProjectConnection.h"
#include "base/state/TableNames.h"

#include <gtest/gtest.h>

namespace {

// SetDefaultNames comes last because it works from the schema and the database type that are
// already in the state.
void openProject(ProgramState &state, const QString &schema, long databaseType)
{
    state.currentProject = std::make_shared<ProjectConnection>();
    state.currentProject->setSchema(schema);
    state.databaseType = databaseType;
    TableNames::SetDefaultNames(state);
}

} // namespace

TEST(TableNames, SchemaPrefixesAndUpperCasesOnlyTheTaskTables)
{
    struct Case {
        QString schema;
        long type;
        QString setup, taskTypes, users, taskId, userCloseId, variableName;
    };
    // The schema goes in front of tables but not of columns, and an empty one adds no point.
    // Oracle turns all of it to capitals: "gis" gives GIS.SETUP and TASKID, while "dbo" on
    // PostgreSQL gives dbo.Setup and TaskID.
    const Case cases[] = {
        {"", DatabaseType::SQLite, "Setup", "TaskTypes", "Users", "TaskID", "UserCloseID", "VBVariableName"},
        {"dbo", DatabaseType::PostgreSQL, "dbo.Setup", "dbo.TaskTypes", "dbo.Users", "TaskID", "UserCloseID",
         "VBVariableName"},
        {"gis", DatabaseType::Oracle, "GIS.SETUP", "GIS.TASKTYPES", "GIS.USERS", "TASKID", "USERCLOSEID",
         "VBVARIABLENAME"},
        {"", DatabaseType::Oracle, "SETUP", "TASKTYPES", "USERS", "TASKID", "USERCLOSEID", "VBVARIABLENAME"},
    };
    for (const Case &c : cases) {
        ProgramState state;
        openProject(state, c.schema, c.type);
        const std::string label = (c.schema + "/" + QString::number(c.type)).toStdString();
        EXPECT_EQ(state.tblSetup, c.setup) << label;
        EXPECT_EQ(state.tblTaskTypes, c.taskTypes) << label;
        EXPECT_EQ(state.tblUsers, c.users) << label;
        EXPECT_EQ(state.colTransactionsTaskID, c.taskId) << label;
        EXPECT_EQ(state.colTransactionsUserCloseID, c.userCloseId) << label;
        EXPECT_EQ(state.colSetupVariableName, c.variableName) << label;
        // The parcel table is configured later; its column defaults stay as they are.
        EXPECT_EQ(state.tblParcels, "") << label;
        EXPECT_EQ(state.colPin, "PIN") << label;
        EXPECT_EQ(state.colStatus, "STATUS") << label;
        EXPECT_EQ(state.colAcreage, "TOTACRES") << label;
        EXPECT_EQ(state.colActiveDate, "ACTDATE") << label;
    }
}

TEST(TableNames, EveryStartBeginsFromTheDefaults)
{
    ProgramState state;
    openProject(state, "gis", DatabaseType::Oracle);
    // Names such as a project's own configuration would set. The next start has to drop them, or
    // the second project would look for its parcels under the first one's names.
    state.tblParcels = "Parcels";
    state.colPin = "parcel_no";
    openProject(state, "", DatabaseType::SQLite);
    // Neither the GIS prefix nor the capitals of the first start are left over.
    EXPECT_EQ(state.tblSetup, "Setup");
    EXPECT_EQ(state.tblTransTypes, "TransTypes");
    EXPECT_EQ(state.colTransTypesCondition, "Condition");
    EXPECT_EQ(state.tblParcels, "");
    EXPECT_EQ(state.colPin, "PIN");
}

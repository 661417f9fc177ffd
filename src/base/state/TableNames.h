#pragma once

struct ProgramState;
struct TableColumnNames;

// The names of the task tables, the parcel table and their columns. The main
// window's start sets them before it reads the Setup table, so a project
// opened after another starts from the defaults.
class TableNames {
public:
    // Every name to its default; the project's schema and "." before the
    // eight task tables; for database kind 4 the task tables and their columns
    // upper-cased. The parcel table (empty until configured) and its columns
    // are never prefixed or upper-cased.
    static void SetDefaultNames(ProgramState &state);

private:
    static void setParcelDefaults(TableColumnNames &names);
    static void setTaskTableDefaults(TableColumnNames &names);
    static void addSchema(ProgramState &state);
    static void upperCaseTaskTables(TableColumnNames &names);
};

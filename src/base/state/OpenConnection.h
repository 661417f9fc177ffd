#pragma once

#include <QList>
#include <QString>

#include <memory>

class ProjectConnection;
class RegisterHold;
class RegisterWrites;
class SchemaCache;
class SqlDialect;
class StatementCache;

// The projects, the open connection and its user, one part of the program
// state. ProjectSql works on it.
struct OpenConnection {
    OpenConnection();
    ~OpenConnection();
    OpenConnection(const OpenConnection &) = delete;
    OpenConnection &operator=(const OpenConnection &) = delete;

    std::unique_ptr<SqlDialect> sqlDialect;
    QList<std::shared_ptr<ProjectConnection>> projects;
    std::shared_ptr<ProjectConnection> currentProject;
    long databaseType = 0;
    // Name of the open QSqlDatabase connection of the current project; empty
    // while no project is open.
    QString adoConnection;
    // The Users id of the current user.
    long currentUserID = 0;
    // The schema cache of modGlobals::GetCachedSchema, made on first use.
    std::unique_ptr<SchemaCache> schemaCache;
    // The one writer of the register while a command holds it; made with
    // the state.
    std::unique_ptr<RegisterHold> registerHold;
    // Where every write to the register is announced (RegisterCopy hears
    // it); made with the state.
    std::unique_ptr<RegisterWrites> registerWrites;
    // The statements kept prepared on the open connection (ProjectSql::Kept);
    // made with the state, and destroyed before the projects close their
    // connections.
    std::unique_ptr<StatementCache> statementCache;
};

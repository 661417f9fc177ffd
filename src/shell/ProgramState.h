#pragma once

// The state of the running program between start and shut-down. One object is
// made at start and passed by reference; a test makes a fresh one. Members
// carry the names of the program's globals without their "g_" prefix.

#include <QList>
#include <QString>

#include <memory>

class LocalFiles;
class ProjectConnection;
class Prompter;
class SqlDialect;

struct ProgramState {
    ProgramState();
    ~ProgramState();
    ProgramState(const ProgramState &) = delete;
    ProgramState &operator=(const ProgramState &) = delete;

    // Where every message, question and dialog goes.
    Prompter *prompter = nullptr;

    // Product and installation.
    QString productTitle;
    QString productVersion;
    std::unique_ptr<LocalFiles> localFiles;

    // Projects and the open connection.
    std::unique_ptr<SqlDialect> sqlDialect;
    QList<std::shared_ptr<ProjectConnection>> projects;
    std::shared_ptr<ProjectConnection> currentProject;
    long databaseType = 0;
    // Name of the open QSqlDatabase connection of the current project; empty
    // while no project is open.
    QString adoConnection;
};

#pragma once

// Reads a created or completed task back from the project database into the
// seven TaskCollections for the vendor plug-ins: the task, its type (scanning
// every task type for the longest alias), its opening user, and each of its
// transactions with its type, closing user and parcel texts. Only reads.
//
// Stops with ProgramError 10000-10008 when a row the task needs is missing
// (the descriptions name the configured tables), 94 for a NULL where a value
// is read, 457 for a parcel twice under one role, and DatabaseError for a
// statement the database refuses.

#include "base/ProjectSql.h"
#include "outside/TaskCollections.h"

#include <QSqlRecord>
#include <QStringList>

struct ProgramState;
class QSqlQuery;

class TaskGathering {
public:
    explicit TaskGathering(ProgramState &state);

    // Fills collections (empty when given) for the task. maxAliasWidth is
    // raised to the longest task-type alias, even when a later step fails.
    void Gather(long taskId, const QStringList &columns, const QString &acresColumn, int &maxAliasWidth,
                TaskCollections &collections);

    // The TransactionRecord of a row.
    static QString TransactionRecord(qint64 id, qint64 parcelId, const QString &transType, const QString &pin,
                                     const QString &role, const QString &machineUser, const QString &timeClose);

private:
    // Runs a statement with the bound values; the query stands on its first
    // row, false when there is none.
    bool open(QSqlQuery &query, const QString &baseSql, const QVariantList &values);

    ProgramState &m_state;
    ProjectSql m_sql;
};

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

#include "base/sql/ProjectSql.h"
#include "outside/TaskCollections.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

class ParcelColumnTexts;
struct ProgramState;

class TaskGathering {
public:
    explicit TaskGathering(ProgramState &state);

    // Fills collections (empty when given) for the task. maxAliasWidth is
    // raised to the longest task-type alias, even when a later step fails.
    void Gather(long taskId, const QStringList &columns, const QString &acresColumn, int &maxAliasWidth,
                TaskCollections &collections);

    // The TransactionRecord of a row.
    static QString TransactionRecord(qint64 id, qint64 parcelId, const QString &transType, const QString &pin,
                                     const QString &role, const QString &machineUser,
                                     const QString &timeClose);

private:
    struct StoredTask {
        qint64 type = 0, userOpen = 0;
        QString genesis, guid, status;
        QDateTime timeOpen;
        bool isNumber = false;
    };
    struct RawTransaction {
        QVariant id, masterId, typeId, userCloseId, pin, role, timeClose;
    };
    // "Machine:User" of a Users row, one prepared statement for all.
    class UserTexts {
    public:
        explicit UserTexts(TaskGathering &gathering);
        // Empty when the id has no row.
        std::optional<QString> Text(qint64 userId);

    private:
        TaskGathering &m_gathering;
        QSqlQuery m_query;
    };

    // Runs a statement text (placeholders for the configured names) with the
    // bound values; the query stands on its first row, false when there is none.
    bool open(QSqlQuery &query, const QString &statementText, const QVariantList &values);
    StoredTask readTask(long taskId);
    // The type's name; raises maxAliasWidth to the longest alias.
    QString readTypeName(qint64 type, int &maxAliasWidth);
    QList<RawTransaction> readTransactions(long taskId);
    // One transaction's record and parcel items; a link row adds none.
    void addTransaction(const RawTransaction &row, QSqlQuery &transTypes, UserTexts &users,
                        ParcelColumnTexts &parcels, TaskCollections &collections);
    // The error of a row the task needs and the table lacks:
    // "Unknown <what>[<value>] in table[<table>]<more> ... Aborting SendTaskToVendors".
    [[noreturn]] static void unknown(long number, const QString &what, const QString &value,
                                     const QString &table, const QString &more = QString());

    ProgramState &m_state;
    ProjectSql m_sql;
};

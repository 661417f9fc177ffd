#pragma once

// Inside the caller's database transaction, a row that another clerk may
// have deleted since the page read it is held until the transaction ends (a
// locking read, or where the database has none a column set to itself), so
// no delete slips in between the check and the rows written for it. A row
// that cannot be read is gone: that throws DatabaseError 3021
// (HeldRow::Gone), and nothing is written. An update that changed nothing
// says nothing of the row: a trigger may skip updates that change nothing.

#include "base/sql/HeldRecord.h"
#include "platform/db/DatabaseError.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>

struct ProgramState;

class HeldRow {
public:
    // A row of the tasks table.
    static void Task(const ProgramState &state, qint64 taskId);
    // A row of the parcel table.
    static void Parcel(const ProgramState &state, qint64 parcelId);
    // A row of the parcel table held and read whole; empty (no fields) when
    // it is gone.
    static QSqlRecord ParcelRecord(const ProgramState &state, qint64 parcelId);
    // The rows of these parcels held and read whole, a few statements for
    // them all (ids in chunks of ChunkSize, the same hold as one row's); a
    // parcel whose row is gone has none.
    static QHash<qint64, HeldRecord> ParcelRecords(const ProgramState &state, const QList<qint64> &parcelIds);
    // Ids an IN list of one statement names at most (Oracle's limit).
    static constexpr qsizetype ChunkSize = 1000;
    // The ids in chunks of at most ChunkSize, each once, in their order.
    static QList<QList<qint64>> Chunks(const QList<qint64> &ids);
    // The tasks of the transactions a condition chooses (on the transactions
    // table, its placeholders filled, its values bound in order); none need
    // be there. Whoever closes transactions and then looks for the tasks
    // left without an open one holds their tasks first: two clerks who close
    // the last two open transactions of one task then take turns, and the
    // second looks only after the first has committed, so it sees both
    // closed (on PostgreSQL each would otherwise still see the other's open
    // and neither would complete the task). The hold is a write that changes
    // nothing, so on SQLite it also takes the one writer's lock before the
    // transaction reads anything. Outside a transaction (database kind 0) it
    // holds nothing; every close is then committed before the next look anyway.
    static void TasksOfTransactions(const ProgramState &state, const QString &filledCondition,
                                    const QVariantList &values = {});

    // Whether an update that changed `changed` rows found its row (`key` = id
    // of `table`, both placeholders): it did when it changed one, or when the
    // row can still be read, since a trigger may skip updates that change
    // nothing. An update with a condition of its own beside the id gives it
    // too (each term starting " AND ", its values bound after the id): the
    // row must still be read where it holds.
    static bool Found(const ProgramState &state, int changed, const QString &table, const QString &key,
                      qint64 id, const QString &condition = QString(),
                      const QVariantList &conditionValues = {});

    // Whether the row (`key` = id of `table`, placeholders) holds the value
    // in the column (its placeholder or quoted name), compared by the
    // database in the column's own type, also one without "=" (PostgreSQL's
    // json, xml); a null value: whether it is Null.
    // A rule of the register (a trigger) may take an update and keep the
    // old value, whatever row count it reports: a writer reads back what it
    // wrote.
    static bool Holds(const ProgramState &state, const QString &table, const QString &key, qint64 id,
                      const QString &column, const QVariant &value);
    // The message of a write a rule of the register kept: what was written
    // to ("the parcel 0104001001000"), and a line per field kept ("Old
    // Number is still \"12\".").
    static QString KeptText(const QString &what, const QStringList &fieldLines);

    // The error of a write that found its row deleted in the meantime: 3021,
    // naming the row (what, "task" or "parcel", and its id) and its table,
    // and saying that nothing was saved.
    static DatabaseError Gone(const QString &what, qint64 id, const QString &table, const QString &lastQuery);

private:
    // The read of the row `key` = id of `table` (placeholders), in the base
    // dialect.
    static QString keyRead(const QString &table, const QString &key);
    // Whether the statement (in the connection's dialect) reads a row.
    static bool reads(const ProgramState &state, const QString &sql, const QVariantList &values);
    // The condition that the column (a filled name) of the table (a
    // placeholder) holds the one value bound to it, in the column's type;
    // in the connection's dialect, never converted.
    static QString sameAs(const ProgramState &state, const QString &table, const QString &name);
    // PostgreSQL's name of the column's type with its modifiers
    // ("numeric(10,2)"); empty when the name is not a plain quoted column of
    // the table.
    static QString columnType(const ProgramState &state, const QString &table, const QString &name);
};

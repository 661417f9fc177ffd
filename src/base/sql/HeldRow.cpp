#include "base/sql/HeldRow.h"

#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"
#include "platform/system/ErrorNumbers.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace {

// The clause that makes a read hold the rows it reads until the transaction
// ends (on PostgreSQL the weaker lock an update of a column outside the key
// takes); empty where the database has none, whose rows are then held by a
// write that changes nothing.
QString lockingRead(const ProgramState &state)
{
    if (state.databaseType == DatabaseType::PostgreSQL)
        return QStringLiteral(" FOR NO KEY UPDATE");
    if (state.databaseType == DatabaseType::Oracle)
        return QStringLiteral(" FOR UPDATE");
    return QString();
}

// Holds the row `key` = id of `table` (placeholders) and throws Gone when it
// cannot be read. Where the database locks rows as it reads them
// (PostgreSQL, Oracle) one locking read does both. Elsewhere the row's
// column is set to itself for the lock (on SQLite the first write of the
// transaction takes the one writer's lock), and the row is read when that
// changed nothing: a table whose trigger skips updates that change nothing
// reports none changed for a row that is there.
void hold(const ProgramState &state, const QString &table, const QString &key, const QString &column,
          const QString &what, qint64 id, const QString &tableName)
{
    const ProjectSql project(state);
    const QString lock = lockingRead(state);
    if (!lock.isEmpty()) {
        const QString sql =
            project.Statement("SELECT " + key + " FROM " + table + " WHERE " + key + "=?" + lock);
        QSqlQuery row = project.Select(sql, {id});
        if (!QueryRows::Next(row))
            throw HeldRow::Gone(what, id, tableName, sql);
        return;
    }
    const QString touch =
        project.Statement("UPDATE " + table + " SET " + column + "=" + column + " WHERE " + key + "=?");
    if (!HeldRow::Found(state, project.Change(touch, {id}), table, key, id))
        throw HeldRow::Gone(what, id, tableName, touch);
}

} // namespace

bool HeldRow::Found(const ProgramState &state, int changed, const QString &table, const QString &key,
                    qint64 id, const QString &condition, const QVariantList &conditionValues)
{
    if (changed > 0)
        return true;
    const ProjectSql project(state);
    return reads(state, project.Convert(project.Filled(keyRead(table, key)) + condition),
                 QVariantList{id} + conditionValues);
}

QString HeldRow::keyRead(const QString &table, const QString &key)
{
    return "SELECT " + key + " FROM " + table + " WHERE " + key + "=?";
}

bool HeldRow::reads(const ProgramState &state, const QString &sql, const QVariantList &values)
{
    QSqlQuery row = ProjectSql(state).Select(sql, values);
    return QueryRows::Next(row);
}

void HeldRow::Task(const ProgramState &state, qint64 taskId)
{
    hold(state, "{tblTasks}", "{colTasksID}", "{colTasksType}", "task", taskId, state.tblTasks);
}

void HeldRow::Parcel(const ProgramState &state, qint64 parcelId)
{
    hold(state, "{tblParcels}", "{colParcelID}", "{colPin}", "parcel", parcelId, state.tblParcels);
}

QSqlRecord HeldRow::ParcelRecord(const ProgramState &state, qint64 parcelId)
{
    const ProjectSql project(state);
    const QString lock = lockingRead(state);
    if (lock.isEmpty())
        try {
            Parcel(state, parcelId);
        } catch (const DatabaseError &gone) {
            if (gone.Number() != ErrorNumber::NoCurrentRecord)
                throw;
            return QSqlRecord();
        }
    QSqlQuery row = project.Select(
        project.Statement("SELECT * FROM {tblParcels} WHERE {colParcelID}=?" + lock), {parcelId});
    return QueryRows::Next(row) ? row.record() : QSqlRecord();
}

QList<QList<qint64>> HeldRow::Chunks(const QList<qint64> &ids)
{
    QList<QList<qint64>> chunks;
    QSet<qint64> seen;
    seen.reserve(ids.size());
    for (qint64 id : ids) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        if (chunks.isEmpty() || chunks.last().size() >= ChunkSize)
            chunks.append(QList<qint64>());
        chunks.last() << id;
    }
    return chunks;
}

QHash<qint64, HeldRecord> HeldRow::ParcelRecords(const ProgramState &state, const QList<qint64> &parcelIds)
{
    const ProjectSql project(state);
    const QString lock = lockingRead(state);
    QHash<qint64, HeldRecord> records;
    records.reserve(parcelIds.size());
    for (const QList<qint64> &chunk : Chunks(parcelIds)) {
        const QString ids = ProjectSql::IdList(chunk);
        // Where no read locks, the rows are held by a write that changes
        // nothing (on SQLite the first write also takes the one writer's
        // lock); a row gone changes nothing and is not read either.
        if (lock.isEmpty())
            project.Change(project.Convert(project.Filled("UPDATE {tblParcels} SET {colPin}={colPin}"
                                                          " WHERE {colParcelID} IN (") +
                                           ids + ")"));
        QSqlQuery rows = project.Select(project.Convert(
            project.Filled("SELECT * FROM {tblParcels} WHERE {colParcelID} IN (") + ids + ")" + lock));
        const auto fields = std::make_shared<const HeldRecord::Fields>(rows.record());
        const int key = fields->IndexOf(state.colParcelID);
        const int count = fields->Count();
        while (QueryRows::Next(rows)) {
            QVector<QVariant> values(count);
            for (int f = 0; f < count; ++f)
                values[f] = rows.value(f);
            const qint64 id = values.value(key).toLongLong();
            records.insert(id, HeldRecord(fields, std::move(values)));
        }
    }
    return records;
}

bool HeldRow::Holds(const ProgramState &state, const QString &table, const QString &key, qint64 id,
                    const QString &column, const QVariant &value)
{
    const ProjectSql project(state);
    const QString name = project.Filled(column);
    // The comparison follows the converted read: the name is the
    // connection's already, and a type the catalog spells with brackets or
    // quotes ("integer[]") must reach the database as spelled.
    const QString read = project.Statement(keyRead(table, key));
    if (value.isNull())
        return reads(state, read + " AND " + name + " IS NULL", {id});
    return reads(state, read + " AND " + sameAs(state, table, name), {id, value});
}

QString HeldRow::sameAs(const ProgramState &state, const QString &table, const QString &name)
{
    // PostgreSQL has types without "=" (json, xml, point, ...), and a text
    // compared with another type's "=" is read into that type first. So the
    // column's text is compared with the text of the value read into the
    // column's own type, modifiers and all (numeric(10,2) reads "3" as
    // 3.00): equal for every type exactly when "=" would say so, where it
    // exists. Elsewhere (or for a name that is not a plain column) the
    // column's own "=".
    const QString type =
        state.databaseType == DatabaseType::PostgreSQL ? columnType(state, table, name) : QString();
    if (type.isEmpty())
        return name + "=?";
    return "CAST(" + name + " AS TEXT)=CAST(CAST(? AS " + type + ") AS TEXT)";
}

QString HeldRow::columnType(const ProgramState &state, const QString &table, const QString &name)
{
    // A quoted name alone: "NAME", inner quotes doubled.
    if (name.size() < 3 || !name.startsWith(u'"') || !name.endsWith(u'"'))
        return {};
    const QString inner = name.mid(1, name.size() - 2);
    if (QString(inner).replace(QLatin1String("\"\""), QString()).contains(u'"'))
        return {};
    const QString column = QString(inner).replace(QLatin1String("\"\""), QLatin1String("\""));
    const ProjectSql project(state);
    const QString relation = project.Filled(table);
    // The register's columns keep their types for the life of a connection
    // to one database: a project changed under the same connection name
    // (another server, database or user) asks again.
    thread_local QHash<QString, QString> known;
    const QSqlDatabase db = project.Database();
    const QString key = state.adoConnection + u'\n' + db.hostName() + u'\n' + QString::number(db.port()) +
                        u'\n' + db.databaseName() + u'\n' + db.userName() + u'\n' + db.connectOptions() +
                        u'\n' + relation + u'\n' + column;
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    QSqlQuery type = project.Select(
        QStringLiteral("SELECT format_type(a.atttypid, a.atttypmod) FROM pg_catalog.pg_attribute a"
                       " WHERE a.attrelid = to_regclass(?) AND a.attname = ? AND NOT a.attisdropped"),
        {relation, column});
    const QString typeName = QueryRows::Next(type) ? type.value(0).toString() : QString();
    known.insert(key, typeName);
    return typeName;
}

QString HeldRow::KeptText(const QString &what, const QStringList &fieldLines)
{
    return "A rule of the register kept " + what +
           " as it was: the change was not taken. Nothing was saved." +
           (fieldLines.isEmpty() ? QString() : "\r\n" + fieldLines.join("\r\n"));
}

void HeldRow::TasksOfTransactions(const ProgramState &state, const QString &filledCondition,
                                  const QVariantList &values)
{
    const ProjectSql sql(state);
    sql.Change(
        sql.Convert(sql.Filled("UPDATE {tblTasks} SET {colTasksType}={colTasksType} WHERE {colTasksID} IN"
                               " (SELECT {colTransactionsTaskID} FROM {tblTransactions} WHERE ") +
                    filledCondition + ")"),
        values);
}

DatabaseError HeldRow::Gone(const QString &what, qint64 id, const QString &table, const QString &lastQuery)
{
    return DatabaseError(ErrorNumber::NoCurrentRecord,
                         "The " + what + " " + QString::number(id) + " is no longer in the " + table +
                             " table; it has been deleted in the meantime. Nothing was saved.",
                         lastQuery);
}

/*
 * Opens a uniquely named ODBC connection to another database and runs the lookups, counts, reads
 * and single-cell writes for the rows of one table that share a join value. Open comes first: it
 * finds the database's kind, which quoting and conversion depend on, learns whether the join
 * column is numeric, and builds statement texts that later calls reuse. The connection's name
 * doubles as the open state: while it is empty the reads give an empty result and a write throws.
 * A write takes a row as an earlier read returned it, demands exactly one match, and settles a
 * lost connection by looking for the edited row.
 */
#include "outside/LinkedViewConnection.h"

#include "base/sql/ColumnLimits.h"
#include "base/sql/ExactNumbers.h"

#include "outside/LinkedViewFields.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/modGlobals.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LostConnection.h"
#include "platform/db/OdbcDriverManager.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SchemaReader.h"
#include "platform/db/SchemaRecordset.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/StatementFailure.h"
#include "platform/fields/FieldDefinition.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QUuid>

#include <cmath>

namespace {

// A number as a key that a whole number and the same number read from the
// database share.
QString numberKey(const QVariant &value)
{
    // Seventeen significant digits tell any two doubles apart, and 'g' drops trailing zeros, so an
    // integer 5 and a double 5.0 both give "5".
    return QString::number(value.toDouble(), 'g', 17);
}

} // namespace

LinkedViewConnection::LinkedViewConnection(ProgramState &state) : m_state(state) {}

LinkedViewConnection::~LinkedViewConnection()
{
    // Qt keeps the connection in a program-wide list under its name, so it would outlive this
    // object if it were not removed here.
    Close();
}

void LinkedViewConnection::Close()
{
    // Makes a repeated call harmless: Open, its error path and the destructor all call this
    // without asking whether a connection exists.
    if (m_connectionName.isEmpty())
        return;
    {
        // The handle lives in its own block because removeDatabase must not run while a
        // QSqlDatabase still refers to the connection. The false keeps the lookup from opening a
        // closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

QString LinkedViewConnection::quoted(const QString &name) const
{
    // Depends on m_databaseType, so Open must have found the kind before any name is quoted or any
    // statement converted.
    return ProjectSql(m_state).OfKind(m_databaseType).Quoted(name);
}

QString LinkedViewConnection::converted(const QString &sql) const
{
    return ProjectSql(m_state).OfKind(m_databaseType).Convert(sql);
}

void LinkedViewConnection::run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // Has to be set before the statement runs. The rows are then read once from first to last, and
    // the driver need not keep those already passed.
    query.setForwardOnly(true);
    ProjectSql(m_state).Execute(query, sql, values);
}

LinkedViewConnection::Opened LinkedViewConnection::Open(const QString &source, const QString &user,
                                                        const QString &password, const QString &viewName,
                                                        const QString &viewField)
{
    // One object can be opened again with other settings; whatever the previous opening left is
    // dropped before the new names are stored.
    Close();
    m_databaseType = -1;
    m_errorText.clear();
    m_viewName = viewName;
    m_viewField = viewField;
    // Connection names are shared by the whole program, and adding one already in use replaces
    // that connection. A fresh UUID keeps several linked views apart.
    const QString name = QStringLiteral("LinkedView-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // QODBC opens a bare name as "DSN=" and the name.
        db.setDatabaseName(source);
        db.setUserName(user);
        db.setPassword(password);
        if (!db.open()) {
            // The text is copied first, because the next line gives up the handle that holds it.
            // Assigning an empty handle releases the connection so that it can be removed while db
            // is still in scope.
            m_errorText = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return Opened::Unreachable;
        }
    }
    // Stored only after a successful open, so an unreachable source leaves IsOpen() false. From
    // here on every way out other than Ready has to go through Close.
    m_connectionName = name;
    // A server's restart under the open view: its connection opens again.
    LostConnection::Remember(QSqlDatabase::database(name, false));
    try {
        if (!modGlobals::TableExists(m_state, viewName, m_connectionName)) {
            Close();
            return Opened::MissingTable;
        }
        QString ignored;
        m_databaseType = m_state.sqlDialect->GetDatabaseType(m_connectionName, ignored);
        if (m_databaseType == -1) {
            Close();
            return Opened::WithoutKind;
        }
        // The join column must be there, and its kind decides how values are bound.
        QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
        // The condition is never true, so no row is fetched, yet the result still describes its
        // fields. That gives the join column's presence and type without reading data.
        const QString described =
            converted(QStringLiteral("SELECT * FROM ") + quoted(viewName) + QStringLiteral(" WHERE 1 = 0"));
        run(q, described, {});
        const QSqlRecord record = q.record();
        const int field = record.indexOf(viewField);
        if (viewField.isEmpty() || field < 0)
            throw DatabaseError::Of(ErrorNumber::ItemNotFound, described);
        m_numericJoin = LinkedViewFields::KindOf(record.field(field)) == LinkedViewFields::Kind::Numeric;
        m_tableFields = QSqlDatabase::database(m_connectionName, false).record(viewName);
        m_orderKey = tableKey();
        const QString f = quoted(viewField), v = quoted(viewName);
        // Both texts depend only on the table and its join column, so they are built once here and
        // only the bound value changes from call to call.
        m_relatedSql = converted(QStringLiteral("SELECT ") + f + QStringLiteral(" FROM ") + v +
                                 QStringLiteral(" WHERE ") + f + QStringLiteral(" = ?"));
        // COUNT of a column skips Null, but the condition has already excluded Null join values,
        // so this equals the number of matching rows.
        m_countSql = converted(QStringLiteral("SELECT COUNT(") + f + QStringLiteral(") FROM ") + v +
                               QStringLiteral(" WHERE ") + f + QStringLiteral(" = ?"));
    } catch (...) {
        // The query declared in the try block is already destroyed here, so Close can remove the
        // connection with nothing still using it. The kind is reset as well, since it may have
        // been found before the failure.
        m_databaseType = -1;
        Close();
        throw;
    }
    return Opened::Ready;
}

QString LinkedViewConnection::NumberRefusal(const QString &column, const QString &plain) const
{
    if (!IsOpen())
        return QString();
    // An owner before the table's name is the schema that holds it.
    const int dot = m_viewName.lastIndexOf('.');
    // The last dot divides the name: "a.b.c" gives owner "a.b" and table "c". A name without a
    // dot, or with its only dot in front, is kept whole and has no owner.
    const QString owner = dot > 0 ? m_viewName.left(dot) : QString();
    const QString table = dot > 0 ? m_viewName.mid(dot + 1) : m_viewName;
    const auto columns = SchemaReader(m_connectionName, m_databaseType).Columns(owner, table);
    FieldDefinition field;
    field.setColumnName(column);
    try {
        m_state.sqlDialect->FillFieldDefinition(*columns, m_databaseType, m_viewName, field);
    } catch (const DatabaseError &) {
        return QString(); // not described there (a view the catalogue does not list)
    }
    return ColumnLimits::NumberRefusal(field, plain);
}

bool LinkedViewConnection::joinValue(const QString &text, QVariant &value) const
{
    if (!m_numericJoin) {
        value = text;
        return true;
    }
    // A text that is no number yields false, and the callers answer "no rows" without sending a
    // statement that compares a numeric column with text.
    return NumberText::ReadBoundNumber(text, value);
}

void LinkedViewConnection::SetSDEVersion(const QString &version)
{
    if (version.isEmpty() || !IsOpen())
        return;
    // A view without versions refuses the call; the default version stays.
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    try {
        ProjectSql(m_state).Execute(q, QStringLiteral("{CALL sde.set_current_version(?)}"), {version});
    } catch (const DatabaseError &) {
    }
}

bool LinkedViewConnection::HasRelatedRecord(const QString &value)
{
    if (!IsOpen())
        return false;
    QVariant bound;
    if (!joinValue(value, bound))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    run(q, m_relatedSql, {bound});
    // One fetched row is enough to answer; the rest of the result is left unread.
    return QueryRows::Next(q);
}

QSet<QString> LinkedViewConnection::RelatedValues(const QStringList &values)
{
    QSet<QString> found;
    if (!IsOpen())
        return found;
    // Each bound value, and the texts asked that stand for it.
    QHash<QString, QStringList> asked;
    // Holds each distinct value once, in the order first asked; the hash leads from a value's key
    // back to the texts.
    QVariantList bound;
    for (const QString &text : values) {
        QVariant value;
        if (text.isEmpty() || !joinValue(text, value))
            continue;
        // Where the join column is numeric, texts that read as the same number share one key. If
        // "7" and "7.0" both read as 7, one value is bound and both texts are reported when it is
        // found.
        const QString key = m_numericJoin ? numberKey(value) : text;
        auto it = asked.find(key);
        if (it == asked.end()) {
            asked.insert(key, {text});
            bound << value;
        } else {
            it->append(text);
        }
    }
    const QString f = quoted(m_viewField);
    // With 25000 distinct values this runs three statements, of 10000, 10000 and 5000 values. With
    // none, the loop is skipped and nothing is sent.
    for (qsizetype start = 0; start < bound.size(); start += MaxValuesPerStatement) {
        const QVariantList part = bound.mid(start, MaxValuesPerStatement);
        // Three values give "?,?,?": the first mark stands already, so the loop starts at 1. A
        // part is never empty, because start is below the size.
        QString marks = QStringLiteral("?");
        marks.reserve(int(part.size()) * 2);
        for (qsizetype i = 1; i < part.size(); ++i)
            marks += QStringLiteral(",?");
        QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
        run(q,
            converted(QStringLiteral("SELECT DISTINCT ") + f + QStringLiteral(" FROM ") + quoted(m_viewName) +
                      QStringLiteral(" WHERE ") + f + QStringLiteral(" IN (") + marks + QStringLiteral(")")),
            part);
        while (QueryRows::Next(q)) {
            const QVariant v = q.value(0);
            // The key must be formed from the database's value by the same rule as from the asked
            // texts, or the lookup in the hash would miss.
            const QString key = m_numericJoin ? numberKey(v) : m_state.sqlDialect->VariantToText(v);
            for (const QString &text : asked.value(key))
                found.insert(text);
        }
    }
    return found;
}

long LinkedViewConnection::Count(const QString &key)
{
    if (!IsOpen())
        return 0;
    QVariant bound;
    if (!joinValue(key, bound))
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    run(q, m_countSql, {bound});
    if (!QueryRows::Next(q))
        return 0;
    // Going through text and rounding reads the count alike whether the driver delivers it as an
    // integer, a decimal or a text.
    const double n = m_state.sqlDialect->VariantToText(q.value(0)).toDouble();
    const long count = long(std::llround(n));
    return count < 0 ? 0 : count;
}

QString LinkedViewConnection::RowsStatement(const QString &sortField, bool descending) const
{
    QString sql = QStringLiteral("SELECT * FROM ") + quoted(m_viewName) + QStringLiteral(" WHERE ") +
                  quoted(m_viewField) + QStringLiteral(" = ?");
    // Sorting by STREET descending with the key ID gives "STREET DESC, ID ASC": the key stays
    // ascending in either direction. A key column that is itself the sort field is left out, since
    // some databases refuse a column named twice in ORDER BY. Without a sort field the order is
    // left to the database.
    if (!sortField.isEmpty()) {
        sql += QStringLiteral(" ORDER BY ") + quoted(sortField) + QLatin1Char(' ') +
               (descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
        // Rows of equal value keep one order on every read: the table's key.
        for (const QString &column : m_orderKey)
            if (column.compare(sortField, Qt::CaseInsensitive) != 0)
                sql += QStringLiteral(", ") + quoted(column) + QStringLiteral(" ASC");
    }
    return converted(sql);
}

QStringList LinkedViewConnection::tableKey() const
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QSqlIndex primary = db.primaryIndex(m_viewName);
    QStringList key;
    for (int i = 0; i < primary.count(); ++i)
        key << primary.fieldName(i);
    // Only the first unique index reported is used. An empty result is allowed: a sorted read then
    // orders by the sort field alone.
    if (key.isEmpty()) {
        const QList<QStringList> unique = OdbcDriverManager::UniqueIndexes(db, m_viewName);
        if (!unique.isEmpty())
            key = unique.first();
    }
    return key;
}

LinkedViewConnection::Rows LinkedViewConnection::ReadRows(const QString &key, const QString &sortField,
                                                          bool descending)
{
    Rows rows;
    if (!IsOpen())
        return rows;
    QVariant bound;
    if (!joinValue(key, bound))
        return rows;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    ExactNumbers::Ask(q);
    run(q, RowsStatement(sortField, descending), {bound});
    // Filled even when no row matches, so the caller still learns the columns; the early returns
    // above give neither fields nor rows.
    rows.fields = q.record();
    const int n = rows.fields.count();
    for (int i = 0; i < n; ++i) {
        const int defined = m_tableFields.indexOf(rows.fields.fieldName(i));
        // Only a status the table's definition really knows replaces the result's own; computed or
        // unknown columns keep what the statement reported.
        if (defined >= 0 && m_tableFields.field(defined).requiredStatus() != QSqlField::Unknown) {
            QSqlField field = rows.fields.field(i);
            field.setRequiredStatus(m_tableFields.field(defined).requiredStatus());
            rows.fields.replace(i, field);
        }
    }
    const ExactNumbers::Columns numbers = ExactNumbers::ColumnsOf(rows.fields);
    while (QueryRows::Next(q)) {
        // Values stand at the same positions as in rows.fields. rowKey and UpdateValue rely on
        // this when they look up a value by its field's index.
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        ExactNumbers::Tidy(numbers, row);
        rows.values << row;
    }
    return rows;
}

QStringList LinkedViewConnection::rowKey(const QSqlRecord &fields, const QVector<QVariant> &row) const
{
    // A key's columns must all be among the row's fields and hold a value:
    // a unique index still admits many rows whose column is Null.
    const auto usable = [&](const QStringList &columns) {
        // A table without a primary key gives an empty list, which would otherwise pass the loop
        // below and leave the WHERE without a condition.
        if (columns.isEmpty())
            return false;
        for (const QString &name : columns) {
            const int i = fields.indexOf(name);
            if (i < 0 || row.value(i).isNull())
                return false;
        }
        return true;
    };
    // The choice is made for each row, unlike m_orderKey: in one table a row may be found by a
    // unique index while another, with Null in that index, is matched by all its columns.
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QSqlIndex primary = db.primaryIndex(m_viewName);
    QStringList keys;
    for (int i = 0; i < primary.count(); ++i)
        keys << primary.fieldName(i);
    if (usable(keys))
        return keys;
    for (const QStringList &index : OdbcDriverManager::UniqueIndexes(db, m_viewName))
        if (usable(index))
            return index;
    // Without a key the row is matched by every column, pictures included.
    keys.clear();
    for (int i = 0; i < fields.count(); ++i)
        keys << fields.fieldName(i);
    return keys;
}

void LinkedViewConnection::UpdateValue(const QSqlRecord &fields, const QVector<QVariant> &row, int column,
                                       const QVariant &value)
{
    // Unlike the reads, a write that cannot be carried out must not pass silently, so a closed
    // connection or a column out of range throws.
    if (!IsOpen() || column < 0 || column >= fields.count())
        throw ProgramError(ErrorNumber::ItemNotFound);
    // Bound values must follow the order of the marks. Null adds a condition but no value, because
    // "= NULL" matches nothing: A = 5 with B Null gives "A = ? AND B IS NULL" and one bound value.
    QVariantList keyValues;
    QStringList conditions;
    for (const QString &name : rowKey(fields, row)) {
        // The value as it was read, not as edited. When the row is matched by every column, a
        // change made by someone else since the read means no match and therefore no write.
        const QVariant old = row.value(fields.indexOf(name));
        if (old.isNull()) {
            conditions << quoted(name) + QStringLiteral(" IS NULL");
        } else {
            conditions << quoted(name) + QStringLiteral(" = ?");
            keyValues << old;
        }
    }
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // The row must be found once: nothing is written when the match finds it
    // gone, changed, or among others just like it.
    {
        // The block ends this query before the update starts, so its result is not held open on
        // the same connection.
        QSqlQuery count(db);
        const QString counting =
            converted(QStringLiteral("SELECT COUNT(*) FROM ") + quoted(m_viewName) + where);
        run(count, counting, keyValues);
        requireOneRow(QueryRows::Next(count) ? count.value(0).toLongLong() : 0, counting);
    }
    const QString update =
        converted(QStringLiteral("UPDATE ") + quoted(m_viewName) + QStringLiteral(" SET ") +
                  quoted(fields.fieldName(column)) + QStringLiteral(" = ?") + where);
    // Where the driver has no transactions or cannot begin one, the update runs as a statement of
    // its own. The flag later decides what a lost connection means.
    const bool inTransaction = db.driver()->hasFeature(QSqlDriver::Transactions) && db.transaction();
    try {
        QSqlQuery q(db);
        // The new value goes first because the mark in SET stands before those in WHERE.
        run(q, update, QVariantList{value} + keyValues);
        // Rows can change between the count and the update, so the number really written is
        // checked too; within a transaction a wrong number is rolled back.
        requireOneRow(q.numRowsAffected(), update);
    } catch (const DatabaseError &e) {
        if (inTransaction)
            db.rollback();
        if (e.Number() != ErrorNumber::ConnectionLost)
            throw;
        // The server rolls back a transaction whose connection it lost; a
        // statement of its own may have been kept as the link went.
        if (inTransaction)
            throw DatabaseError::Of(ErrorNumber::ConnectionLostNothingSaved, update);
        settleLostWrite(fields, row, column, value, update);
        return;
    } catch (...) {
        if (inTransaction)
            db.rollback();
        throw;
    }
    // Without a transaction there is nothing to commit and the edit ends here. A failed commit is
    // sorted by its cause: only a lost connection leaves the outcome open, and other errors go
    // straight to the caller.
    if (inTransaction && !db.commit()) {
        const DatabaseError error = StatementFailure::Of(db.lastError(), update, db.driver(),
                                                         OdbcDriverManager::ConnectionState(db.driver()));
        if (error.Number() != ErrorNumber::ConnectionLost)
            throw error;
        // The commit may have been kept before the link went: the row says.
        settleLostWrite(fields, row, column, value, update);
    }
}

void LinkedViewConnection::settleLostWrite(const QSqlRecord &fields, const QVector<QVariant> &row, int column,
                                           const QVariant &value, const QString &update)
{
    // The row as the edit left it, matched as the edit matched it.
    QVector<QVariant> edited = row;
    // If the edited column belongs to the key, the row must now be sought under its new value:
    // after changing ID from 4 to 9 the question is whether a row with ID 9 exists.
    edited[column] = value;
    QVariantList keyValues;
    QStringList conditions;
    // The key is chosen from the old row, as UpdateValue chose it, while the values compared come
    // from the edited one.
    QStringList names = rowKey(fields, row);
    // Without the edited column the row would be found whether or not the write was kept. Changing
    // NAME to "Oak" in the row with ID 4 asks for ID = 4 and NAME = "Oak" together.
    if (!names.contains(fields.fieldName(column)))
        names << fields.fieldName(column);
    for (const QString &name : names) {
        const QVariant held = edited.value(fields.indexOf(name));
        if (held.isNull()) {
            conditions << quoted(name) + QStringLiteral(" IS NULL");
        } else {
            conditions << quoted(name) + QStringLiteral(" = ?");
            keyValues << held;
        }
    }
    qint64 found = 0;
    try {
        QSqlQuery count(QSqlDatabase::database(m_connectionName, false));
        run(count,
            converted(QStringLiteral("SELECT COUNT(*) FROM ") + quoted(m_viewName) +
                      QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))),
            keyValues);
        found = QueryRows::Next(count) ? count.value(0).toLongLong() : 0;
    } catch (const ProgramError &) {
        // The check itself failed, so whether the value was kept stays unknown; the error carries
        // the update, not the counting statement.
        throw DatabaseError::Of(ErrorNumber::ConnectionLostAtCommit, update);
    }
    if (found < 1)
        throw DatabaseError::Of(ErrorNumber::ConnectionLostNothingSaved, update);
}

void LinkedViewConnection::requireOneRow(qint64 rows, const QString &sql)
{
    // Serves both the count before the write and the number of rows written, and keeps "gone or
    // changed" apart from "several alike" by the error number.
    if (rows < 1)
        throw DatabaseError::Of(ErrorNumber::RowCannotBeLocated, sql);
    if (rows > 1)
        throw DatabaseError::Of(ErrorNumber::TooManyRowsAffected, sql);
}

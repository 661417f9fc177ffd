#include "parcels/ParcelRowStore.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <algorithm>
#include <bit>

#include <sqlite3.h>

namespace {

// Bytes a text block holds: small enough to come from the heap the last
// folder's rows gave back, not from pages of their own.
constexpr std::size_t kTextBlock = 16384;

bool isInteger(QMetaType type)
{
    return type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<int>();
}

bool isReal(QMetaType type)
{
    return type == QMetaType::fromType<double>();
}

// The whole number a variant of an integer type holds, read in place.
qint64 integerOf(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<int>() ? *static_cast<const int *>(v.constData())
                                                      : *static_cast<const qlonglong *>(v.constData());
}

// Marks a row in a bit array that grows as rows come.
void markRow(QBitArray &bits, int row)
{
    if (bits.size() <= row)
        bits.resize(qMax<qsizetype>(row + 1, bits.size() * 2));
    bits.setBit(row);
}

// The statement behind a query of the SQLite driver that gives the driver's
// plain values (reals as doubles), for reading its rows straight; none
// otherwise.
sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query)
{
    if (!query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite || !query.result() ||
        query.numericalPrecisionPolicy() != QSql::LowPrecisionDouble || !query.isActive() ||
        !query.isSelect())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

} // namespace

void ParcelRowStore::Clear()
{
    m_columns.clear();
    m_rows = 0;
}

void ParcelRowStore::Read(QSqlQuery &query, int expectedRows)
{
    Clear();
    const int fields = query.record().count();
    // The driver has stepped to the first row when it ran the statement and
    // keeps that row's values; the statement gives the others.
    sqlite3_stmt *const statement = sqliteStatementOf(query);
    m_columns.resize(fields);
    for (Column &column : m_columns) {
        column.expected = expectedRows;
        column.utf8 = statement != nullptr;
    }
    while (query.next()) {
        for (int f = 0; f < fields; ++f)
            m_columns[f].append(query.value(f), m_rows);
        ++m_rows;
        if (statement) {
            readRest(statement);
            break;
        }
    }
    if (statement)
        query.finish();
    for (Column &column : m_columns) {
        column.nulls.resize(m_rows);
        if (column.kind == Column::Kind::Number)
            column.realRows.resize(m_rows);
        column.squeezeTo(m_rows);
    }
}

// As the driver reads a row: a whole number as a qlonglong, a real as a
// double, a NULL as a null text, a text from its UTF-8, a blob as bytes. A
// failed step ends the rows, as the driver's next() does.
void ParcelRowStore::readRest(sqlite3_stmt *statement)
{
    static const QVariant nullText{QMetaType::fromType<QString>()};
    const int fields = static_cast<int>(m_columns.size());
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int f = 0; f < fields; ++f) {
            Column &column = m_columns[f];
            switch (sqlite3_column_type(statement, f)) {
            case SQLITE_INTEGER:
                column.appendInteger(sqlite3_column_int64(statement, f), m_rows);
                break;
            case SQLITE_FLOAT:
                column.appendReal(sqlite3_column_double(statement, f), m_rows);
                break;
            case SQLITE_NULL:
                column.append(nullText, m_rows);
                break;
            case SQLITE_BLOB: {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, f));
                column.append(QByteArray(bytes, sqlite3_column_bytes(statement, f)), m_rows);
                break;
            }
            default: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, f));
                column.appendUtf8(text, sqlite3_column_bytes(statement, f), m_rows);
            }
            }
        }
        ++m_rows;
    }
}

QVariant ParcelRowStore::Value(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= m_columns.size())
        return QVariant();
    return m_columns[field].value(row);
}

int ParcelRowStore::LastRowOfInteger(int field, qint64 value) const
{
    if (field < 0 || field >= m_columns.size())
        return NotIntegers;
    const Column &column = m_columns[field];
    if (column.kind != Column::Kind::Integer)
        return column.kind == Column::Kind::Unset ? -1 : NotIntegers;
    for (int row = m_rows - 1; row >= 0; --row)
        if (column.integers[row] == value && !(row < column.nulls.size() && column.nulls.testBit(row)))
            return row;
    return -1;
}

// Room for the rows in the list the field's kind takes; a text field's
// characters grow as they come.
void ParcelRowStore::Column::reserveFor(Kind k, int rows)
{
    if (rows <= 0)
        return;
    switch (k) {
    case Kind::Integer:
    case Kind::Number:
        integers.reserve(rows);
        break;
    case Kind::Real:
        reals.reserve(rows);
        break;
    case Kind::Text:
        spans.reserve(rows);
        break;
    default:
        break;
    }
}

void ParcelRowStore::Column::squeezeTo(int rows)
{
    const auto squeeze = [rows](auto &list) {
        if (list.capacity() > 2 * qsizetype(rows) + 64)
            list.squeeze();
    };
    squeeze(integers);
    squeeze(reals);
    squeeze(spans);
}

void ParcelRowStore::Column::appendText(const QString &text)
{
    if (utf8) {
        const QByteArray bytes = text.toUtf8();
        appendBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } else {
        appendBytes(reinterpret_cast<const char *>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
    }
}

void ParcelRowStore::Column::appendBytes(const char *bytes, std::size_t length)
{
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < length) {
        blocks.emplace_back();
        blocks.back().reserve(std::max(kTextBlock, length));
    }
    std::vector<char> &block = blocks.back();
    spans << Span{quint32(blocks.size() - 1), quint32(block.size()), quint32(length)};
    block.insert(block.end(), bytes, bytes + length);
}

void ParcelRowStore::Column::appendInteger(qint64 value, int row)
{
    if ((kind == Kind::Integer || kind == Kind::Number) && type == QMetaType::fromType<qlonglong>())
        integers << value;
    else
        append(QVariant(static_cast<qlonglong>(value)), row);
}

void ParcelRowStore::Column::appendReal(double value, int row)
{
    if (kind == Kind::Real)
        reals << value;
    else
        append(QVariant(value), row);
}

void ParcelRowStore::Column::appendUtf8(const char *text, int bytes, int row)
{
    if (kind == Kind::Text && utf8)
        appendBytes(text, static_cast<std::size_t>(bytes));
    else
        append(QVariant(QString::fromUtf8(text, bytes)), row);
}

QString ParcelRowStore::Column::text(int row) const
{
    const Span &span = spans[row];
    if (span.length == 0)
        return QStringLiteral("");
    const char *bytes = blocks[span.block].data() + span.begin;
    if (utf8)
        return QString::fromUtf8(bytes, span.length);
    return QString(reinterpret_cast<const QChar *>(bytes), span.length / 2);
}

void ParcelRowStore::Column::keepAsRead(int rows)
{
    QList<QVariant> values;
    values.reserve(rows + 1);
    for (int r = 0; r < rows; ++r)
        values << value(r);
    kind = Kind::AsRead;
    asRead = std::move(values);
    integers.clear();
    reals.clear();
    realRows.clear();
    blocks.clear();
    spans.clear();
}

bool ParcelRowStore::Column::keepAsNumbers(const QVariant &v, int row)
{
    const QMetaType t = v.metaType();
    if (kind == Kind::Integer && isReal(t)) {
        kind = Kind::Number;
        return true;
    }
    if (kind == Kind::Real && isInteger(t)) {
        kind = Kind::Number;
        type = t;
        integers.clear();
        integers.reserve(qMax<qsizetype>(reals.size() + 1, expected));
        for (double real : reals)
            integers << std::bit_cast<qint64>(real);
        reals.clear();
        // Every row so far holds a real (a NULL row's bit is not read).
        realRows.fill(true, row);
        return true;
    }
    return false;
}

// The common cases first: a value of the field's own type, or a NULL like
// the NULLs before it. Anything else (the first value or NULL, a change of
// type) takes appendSlow.
void ParcelRowStore::Column::append(const QVariant &v, int row)
{
    if (kind != Kind::AsRead && kind != Kind::Unset) {
        const QMetaType t = v.metaType();
        const bool isNull = v.isNull();
        if (t == type && !isNull) {
            switch (kind) {
            case Kind::Text:
                appendText(*static_cast<const QString *>(v.constData()));
                return;
            case Kind::Integer:
            case Kind::Number:
                integers << integerOf(v);
                return;
            case Kind::Real:
                reals << *static_cast<const double *>(v.constData());
                return;
            default:
                break;
            }
        } else if (isNull && null.isValid() && t == null.metaType()) {
            // A NULL as the query gave the NULLs before it.
            appendNull(row);
            return;
        }
    }
    appendSlow(v, row);
}

// A NULL of the field's own kind: marked, with a placeholder that keeps the
// lists in step with the rows.
void ParcelRowStore::Column::appendNull(int row)
{
    markRow(nulls, row);
    switch (kind) {
    case Kind::Integer:
    case Kind::Number:
        integers << 0;
        break;
    case Kind::Real:
        reals << 0.0;
        break;
    case Kind::Text:
        spans << Span();
        break;
    default:
        break;
    }
}

void ParcelRowStore::Column::appendSlow(const QVariant &v, int row)
{
    if (kind == Kind::AsRead) {
        asRead << v;
        return;
    }
    if (v.isNull()) {
        if (!null.isValid() && v.isValid())
            null = v;
        if (null.metaType() != v.metaType() || !v.isValid()) {
            keepAsRead(row);
            asRead << v;
            return;
        }
        appendNull(row);
        return;
    }
    if (kind == Kind::Unset) {
        const QMetaType t = v.metaType();
        if (isInteger(t))
            kind = Kind::Integer;
        else if (t == QMetaType::fromType<QString>())
            kind = Kind::Text;
        else if (isReal(t))
            kind = Kind::Real;
        else {
            keepAsRead(row);
            asRead << v;
            return;
        }
        type = t;
        reserveFor(kind, expected);
        // Rows before the first value were all NULL: fill their places.
        integers.fill(0, kind == Kind::Integer ? row : 0);
        reals.fill(0.0, kind == Kind::Real ? row : 0);
        spans.fill(Span(), kind == Kind::Text ? row : 0);
    }
    if (v.metaType() != type && !(kind == Kind::Number && isReal(v.metaType())) && !keepAsNumbers(v, row)) {
        keepAsRead(row);
        asRead << v;
        return;
    }
    switch (kind) {
    case Kind::Integer:
        integers << integerOf(v);
        break;
    case Kind::Number:
        if (v.metaType() == type) {
            integers << integerOf(v);
        } else {
            markRow(realRows, row);
            integers << std::bit_cast<qint64>(*static_cast<const double *>(v.constData()));
        }
        break;
    case Kind::Real:
        reals << *static_cast<const double *>(v.constData());
        break;
    case Kind::Text:
        appendText(*static_cast<const QString *>(v.constData()));
        break;
    default:
        break;
    }
}

QVariant ParcelRowStore::Column::value(int row) const
{
    if (kind == Kind::AsRead)
        return asRead.value(row);
    if (row < nulls.size() && nulls.testBit(row))
        return null;
    switch (kind) {
    case Kind::Number:
        if (row < realRows.size() && realRows.testBit(row))
            return std::bit_cast<double>(integers[row]);
        [[fallthrough]];
    case Kind::Integer:
        return type == QMetaType::fromType<int>() ? QVariant(static_cast<int>(integers[row]))
                                                  : QVariant(static_cast<qlonglong>(integers[row]));
    case Kind::Real:
        return reals[row];
    case Kind::Text:
        return text(row);
    default:
        return null;
    }
}

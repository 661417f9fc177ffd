#include "parcels/ParcelRowStore.h"

#include "parcels/LinkedSqlite.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/StatementFailure.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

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
// otherwise, and none when the driver runs on another SQLite than the one
// linked here.
sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query)
{
    if (!query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite || !query.result() ||
        query.numericalPrecisionPolicy() != QSql::LowPrecisionDouble || !query.isActive() ||
        !query.isSelect() || !LinkedSqlite::Runs(*query.driver()))
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// How the statement's database keeps its texts: true for UTF-16, false for
// UTF-8, none when it cannot be told.
std::optional<bool> keepsUtf16(sqlite3_stmt *statement)
{
    sqlite3_stmt *pragma = nullptr;
    std::optional<bool> utf16;
    if (sqlite3_prepare_v2(sqlite3_db_handle(statement), "PRAGMA encoding", -1, &pragma, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(pragma) == SQLITE_ROW) {
        const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(pragma, 0));
        if (qstrcmp(name, "UTF-8") == 0)
            utf16 = false;
        else if (name && qstrncmp(name, "UTF-16", 6) == 0)
            utf16 = true;
    }
    sqlite3_finalize(pragma);
    return utf16;
}

// True when the driver makes of these UTF-8 bytes the very characters
// QString::fromUtf8 makes: well-formed UTF-8 (no stray or missing
// continuation byte, no overlong form, no surrogate, nothing above U+10FFFF)
// without U+FFFE or U+FFFF. The driver reads a text as SQLite turns it into
// UTF-16, which passes ill-formed bytes through its own way and gives U+FFFD
// for those two.
bool decodesAsTheDriver(const char *text, int length)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    int i = 0;
    while (i < length) {
        if (length - i >= 8) {
            quint64 eight;
            std::memcpy(&eight, bytes + i, sizeof eight);
            if ((eight & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        unsigned low = 0x80, high = 0xBF; // the second byte's range
        if (lead < 0xC2)
            return false;
        if (lead < 0xE0) {
            follow = 1;
        } else if (lead < 0xF0) {
            follow = 2;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead < 0xF5) {
            follow = 3;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return false;
        }
        if (length - i <= follow || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (int k = 2; k <= follow; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        if (lead == 0xEF && bytes[i + 1] == 0xBF && bytes[i + 2] >= 0xBE)
            return false;
        i += follow + 1;
    }
    return true;
}

// A text as the driver reads it: SQLite's UTF-16 of the value.
QString driverText(sqlite3_stmt *statement, int field)
{
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, field));
    return QString(text, sqlite3_column_bytes16(statement, field) / qsizetype(sizeof(QChar)));
}

// The error the driver gives for a step that failed while its rows were
// read, in the driver's order of asking SQLite; the statement is reset.
QSqlError fetchError(sqlite3_stmt *statement, int result)
{
    sqlite3 *const connection = sqlite3_db_handle(statement);
    const auto message = [connection] {
        return QString(static_cast<const QChar *>(sqlite3_errmsg16(connection)));
    };
    QString text;
    int code = result;
    if (result == SQLITE_ERROR || result == SQLITE_CONSTRAINT) {
        code = sqlite3_reset(statement);
        text = message();
    } else {
        text = message();
        sqlite3_reset(statement);
    }
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), text,
                     QSqlError::ConnectionError, QString::number(code));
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
    sqlite3_stmt *statement = sqliteStatementOf(query);
    const std::optional<bool> utf16 = statement ? keepsUtf16(statement) : std::nullopt;
    if (!utf16)
        statement = nullptr;
    m_columns.resize(fields);
    for (Column &column : m_columns) {
        column.expected = expectedRows;
        column.utf8 = statement != nullptr && !*utf16;
    }
    QSqlError failed;
    while (query.next()) {
        for (int f = 0; f < fields; ++f)
            m_columns[f].append(query.value(f), m_rows);
        ++m_rows;
        if (statement) {
            failed = readRest(statement);
            break;
        }
    }
    if (statement)
        query.finish();
    else
        failed = query.lastError();
    // A statement that fails part-way gives no folder, not the rows before.
    if (failed.isValid()) {
        Clear();
        throw StatementFailure::Of(failed, QString(), query.driver());
    }
    for (Column &column : m_columns) {
        column.nulls.resize(m_rows);
        if (column.kind == Column::Kind::Number)
            column.realRows.resize(m_rows);
        column.squeezeTo(m_rows);
    }
}

// As the driver reads a row: a whole number as a qlonglong, a real as a
// double, a NULL as a null text, a text as SQLite's UTF-16 of it, a blob as
// bytes. A failed step ends the rows with the driver's error.
QSqlError ParcelRowStore::readRest(sqlite3_stmt *statement)
{
    static const QVariant nullText{QMetaType::fromType<QString>()};
    const int fields = static_cast<int>(m_columns.size());
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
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
            default:
                column.appendStatementText(statement, f, m_rows);
            }
        }
        ++m_rows;
    }
    return result == SQLITE_DONE ? QSqlError() : fetchError(statement, result);
}

QVariant ParcelRowStore::Value(int row, int field) const
{
    if (row < 0 || row >= m_rows || field < 0 || field >= m_columns.size())
        return QVariant();
    return m_columns[field].value(row);
}

QList<int> ParcelRowStore::ChangedRows(const ParcelRowStore &other) const
{
    // A field that has held only NULLs in both stores holds the same NULL in
    // every row, or a different one in every row: it is compared once, not
    // as a pair of values a row.
    bool allDiffer = other.m_columns.size() != m_columns.size();
    QList<qsizetype> byRow;
    for (qsizetype f = 0; f < m_columns.size() && !allDiffer; ++f) {
        const Column &mine = m_columns[f], &theirs = other.m_columns[f];
        if (mine.kind != Column::Kind::Unset || theirs.kind != Column::Kind::Unset)
            byRow << f;
        else if (m_rows > 0 && other.m_rows > 0 && !mine.sameAs(theirs, 0))
            allDiffer = true;
    }
    QList<int> changed;
    for (int row = 0; row < m_rows; ++row) {
        bool same = !allDiffer && row < other.m_rows;
        for (qsizetype i = 0; same && i < byRow.size(); ++i)
            same = m_columns[byRow[i]].sameAs(other.m_columns[byRow[i]], row);
        if (!same)
            changed << row;
    }
    return changed;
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

void ParcelRowStore::Column::appendText(const QString &text, int row)
{
    if (utf8 && !text.isValidUtf16()) {
        // A lone surrogate has no UTF-8: the field keeps its values as read.
        keepAsRead(row);
        asRead << text;
        return;
    }
    if (utf8) {
        const QByteArray bytes = text.toUtf8();
        appendBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } else {
        appendBytes(reinterpret_cast<const char *>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
    }
}

void ParcelRowStore::Column::appendBytes(const char *bytes, std::size_t length)
{
    spans << storeBytes(bytes, length);
}

ParcelRowStore::Column::Span ParcelRowStore::Column::storeBytes(const char *bytes, std::size_t length)
{
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < length) {
        blocks.emplace_back();
        blocks.back().reserve(std::max(kTextBlock, length));
    }
    std::vector<char> &block = blocks.back();
    const Span span{quint32(blocks.size() - 1), quint32(block.size()), quint32(length)};
    block.insert(block.end(), bytes, bytes + length);
    return span;
}

bool ParcelRowStore::ReplaceRow(int row, const QVector<QVariant> &values)
{
    if (row < 0 || row >= m_rows || values.size() != m_columns.size())
        return false;
    for (int f = 0; f < m_columns.size(); ++f)
        m_columns[f].set(values[f], row, m_rows);
    return true;
}

// In place where the value is of the field's kind (a text longer than the
// row's before goes after the others; the old bytes stay until the rows are
// read again),
// else the field keeps its values as read from then on.
void ParcelRowStore::Column::set(const QVariant &v, int row, int rows)
{
    if (kind == Kind::AsRead) {
        asRead[row] = v;
        return;
    }
    const QMetaType t = v.metaType();
    if (v.isNull() && kind == Kind::Unset && null.isValid() && null.metaType() == t)
        return; // every row of the field is NULL, this one too
    if (v.isNull() && kind != Kind::Unset && v.isValid() && (!null.isValid() || null.metaType() == t)) {
        if (!null.isValid())
            null = v;
        nulls.setBit(row);
        return;
    }
    if (!v.isNull()) {
        const auto taken = [&] {
            nulls.clearBit(row);
            return true;
        };
        if (kind == Kind::Text && t == type) {
            setText(*static_cast<const QString *>(v.constData()), row, rows);
            return;
        }
        if ((kind == Kind::Integer || kind == Kind::Number) && t == type && taken()) {
            integers[row] = integerOf(v);
            if (kind == Kind::Number)
                realRows.clearBit(row);
            return;
        }
        if (kind == Kind::Number && isReal(t) && taken()) {
            integers[row] = std::bit_cast<qint64>(*static_cast<const double *>(v.constData()));
            realRows.setBit(row);
            return;
        }
        if (kind == Kind::Real && t == type && taken()) {
            reals[row] = *static_cast<const double *>(v.constData());
            return;
        }
    }
    keepAsRead(rows);
    asRead[row] = v;
}

void ParcelRowStore::Column::setText(const QString &text, int row, int rows)
{
    if (utf8 && !text.isValidUtf16()) {
        keepAsRead(rows);
        asRead[row] = text;
        return;
    }
    nulls.clearBit(row);
    // A text that fits in the row's own bytes takes their place, so that
    // reading rows again and again (a text unchanged among them) keeps the
    // blocks as they are; a longer one goes after the others.
    const auto put = [&](const char *bytes, std::size_t length) {
        Span &span = spans[row];
        if (length <= span.length) {
            if (length > 0)
                std::memcpy(blocks[span.block].data() + span.begin, bytes, length);
            span.length = quint32(length);
        } else {
            span = storeBytes(bytes, length);
        }
    };
    if (utf8) {
        const QByteArray bytes = text.toUtf8();
        put(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } else {
        put(reinterpret_cast<const char *>(text.utf16()), static_cast<std::size_t>(text.size()) * 2);
    }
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

// A text field keeps the value's stored form where it decodes as the
// driver's: UTF-8 that QString::fromUtf8 reads to the same characters, or
// the UTF-16 of a register kept in UTF-16. Any other text is the driver's.
void ParcelRowStore::Column::appendStatementText(sqlite3_stmt *statement, int field, int row)
{
    if (kind == Kind::Text && utf8) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, field));
        const int bytes = sqlite3_column_bytes(statement, field);
        if (decodesAsTheDriver(text, bytes)) {
            appendBytes(text, static_cast<std::size_t>(bytes));
            return;
        }
    } else if (kind == Kind::Text) {
        appendBytes(static_cast<const char *>(sqlite3_column_text16(statement, field)),
                    static_cast<std::size_t>(sqlite3_column_bytes16(statement, field)));
        return;
    }
    append(QVariant(driverText(statement, field)), row);
}

QString ParcelRowStore::Column::text(int row) const
{
    const Span &span = spans[row];
    if (span.length == 0)
        return QStringLiteral("");
    const char *bytes = blocks[span.block].data() + span.begin;
    if (utf8) {
        if (span.length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
            // QString::fromUtf8 drops a byte-order mark that opens the text;
            // SQLite, and so the driver, keeps it.
            QStringDecoder keepingMark(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            return keepingMark.decode(QByteArrayView(bytes, span.length));
        }
        return QString::fromUtf8(bytes, span.length);
    }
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
                appendText(*static_cast<const QString *>(v.constData()), row);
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
        appendText(*static_cast<const QString *>(v.constData()), row);
        break;
    default:
        break;
    }
}

bool ParcelRowStore::Column::sameAs(const Column &other, int row) const
{
    if (kind != other.kind || type != other.type || kind == Kind::AsRead || kind == Kind::Unset ||
        (kind == Kind::Text && utf8 != other.utf8)) {
        const QVariant mine = value(row), theirs = other.value(row);
        return mine.isNull() == theirs.isNull() && mine.typeId() == theirs.typeId() && mine == theirs;
    }
    if (isNull(row) || other.isNull(row))
        return isNull(row) == other.isNull(row);
    switch (kind) {
    case Kind::Number:
        if ((row < realRows.size() && realRows.testBit(row)) !=
            (row < other.realRows.size() && other.realRows.testBit(row)))
            return false;
        [[fallthrough]];
    case Kind::Integer:
        return integers[row] == other.integers[row];
    case Kind::Real:
        return std::bit_cast<quint64>(reals[row]) == std::bit_cast<quint64>(other.reals[row]);
    case Kind::Text: {
        const Span &mine = spans[row], &theirs = other.spans[row];
        if (mine.length != theirs.length)
            return false;
        return mine.length == 0 ||
               std::memcmp(blocks[mine.block].data() + mine.begin,
                           other.blocks[theirs.block].data() + theirs.begin, mine.length) == 0;
    }
    default:
        return value(row) == other.value(row);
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

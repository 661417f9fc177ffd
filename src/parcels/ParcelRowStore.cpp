#include "parcels/ParcelRowStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <bit>

namespace {

// Characters a text block holds: small enough to come from the heap the last
// folder's rows gave back, not from pages of their own.
constexpr std::size_t kTextBlock = 8192;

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
    m_columns.resize(fields);
    for (Column &column : m_columns)
        column.expected = expectedRows;
    while (query.next()) {
        for (int f = 0; f < fields; ++f)
            m_columns[f].append(query.value(f), m_rows);
        ++m_rows;
    }
    for (Column &column : m_columns) {
        column.nulls.resize(m_rows);
        if (column.kind == Column::Kind::Number)
            column.realRows.resize(m_rows);
        column.squeezeTo(m_rows);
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
    case Kind::Number: integers.reserve(rows); break;
    case Kind::Real: reals.reserve(rows); break;
    case Kind::Text: spans.reserve(rows); break;
    default: break;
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
    const auto length = static_cast<std::size_t>(text.size());
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < length) {
        blocks.emplace_back();
        blocks.back().reserve(std::max(kTextBlock, length));
    }
    std::vector<char16_t> &block = blocks.back();
    spans << Span{quint32(blocks.size() - 1), quint32(block.size()), quint32(length)};
    block.insert(block.end(), text.utf16(), text.utf16() + length);
}

QString ParcelRowStore::Column::text(int row) const
{
    const Span &span = spans[row];
    if (span.length == 0)
        return QStringLiteral("");
    return QString(reinterpret_cast<const QChar *>(blocks[span.block].data() + span.begin), span.length);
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
            case Kind::Text: appendText(*static_cast<const QString *>(v.constData())); return;
            case Kind::Integer:
            case Kind::Number: integers << integerOf(v); return;
            case Kind::Real: reals << *static_cast<const double *>(v.constData()); return;
            default: break;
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
    case Kind::Number: integers << 0; break;
    case Kind::Real: reals << 0.0; break;
    case Kind::Text: spans << Span(); break;
    default: break;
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
    case Kind::Integer: integers << integerOf(v); break;
    case Kind::Number:
        if (v.metaType() == type) {
            integers << integerOf(v);
        } else {
            markRow(realRows, row);
            integers << std::bit_cast<qint64>(*static_cast<const double *>(v.constData()));
        }
        break;
    case Kind::Real: reals << *static_cast<const double *>(v.constData()); break;
    case Kind::Text: appendText(*static_cast<const QString *>(v.constData())); break;
    default: break;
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

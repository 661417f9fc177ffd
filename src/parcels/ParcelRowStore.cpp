#include "parcels/ParcelRowStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <bit>

namespace {

// Texts this short (flags, codes) are shared between the rows that hold them.
constexpr qsizetype kShortText = 8;

bool isInteger(QMetaType type)
{
    return type == QMetaType::fromType<qlonglong>() || type == QMetaType::fromType<int>();
}

bool isReal(QMetaType type)
{
    return type == QMetaType::fromType<double>();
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
        column.reserve(expectedRows);
    while (query.next()) {
        for (int f = 0; f < fields; ++f)
            m_columns[f].append(query.value(f), m_rows);
        ++m_rows;
    }
    for (Column &column : m_columns) {
        column.shortTexts.clear();
        column.lastShortText.clear();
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

// Room for the rows in whichever list the field's values will take.
void ParcelRowStore::Column::reserve(int rows)
{
    if (rows <= 0)
        return;
    integers.reserve(rows);
    texts.reserve(rows);
}

void ParcelRowStore::Column::squeezeTo(int rows)
{
    const auto squeeze = [rows](auto &list) {
        if (list.capacity() > 2 * qsizetype(rows) + 64)
            list.squeeze();
    };
    squeeze(integers);
    squeeze(texts);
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
    texts.clear();
    shortTexts.clear();
    lastShortText.clear();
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
        integers.reserve(reals.size() + 1);
        for (double real : reals)
            integers << std::bit_cast<qint64>(real);
        reals.clear();
        // Every row so far holds a real (a NULL row's bit is not read).
        realRows.fill(true, row);
        return true;
    }
    return false;
}

void ParcelRowStore::Column::append(const QVariant &v, int row)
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
        if (nulls.size() <= row)
            nulls.resize(qMax<qsizetype>(row + 1, nulls.size() * 2));
        nulls.setBit(row);
        // A placeholder keeps the lists in step with the rows.
        switch (kind) {
        case Kind::Integer:
        case Kind::Number: integers << 0; break;
        case Kind::Real: reals << 0.0; break;
        case Kind::Text: texts << QString(); break;
        default: break;
        }
        return;
    }
    if (kind == Kind::Unset) {
        const QMetaType t = v.metaType();
        if (isInteger(t))
            kind = Kind::Integer;
        else if (t == QMetaType::fromType<QString>())
            kind = Kind::Text;
        else if (t == QMetaType::fromType<double>())
            kind = Kind::Real;
        else {
            keepAsRead(row);
            asRead << v;
            return;
        }
        type = t;
        // Rows before the first value were all NULL: fill their places.
        integers.fill(0, kind == Kind::Integer ? row : 0);
        reals.fill(0.0, kind == Kind::Real ? row : 0);
        texts.fill(QString(), kind == Kind::Text ? row : 0);
    }
    if (v.metaType() != type && !(kind == Kind::Number && isReal(v.metaType())) && !keepAsNumbers(v, row)) {
        keepAsRead(row);
        asRead << v;
        return;
    }
    switch (kind) {
    case Kind::Integer:
        integers << v.toLongLong();
        break;
    case Kind::Number:
        if (v.metaType() == type) {
            integers << v.toLongLong();
        } else {
            markRow(realRows, row);
            integers << std::bit_cast<qint64>(v.toDouble());
        }
        break;
    case Kind::Real:
        reals << v.toDouble();
        break;
    case Kind::Text: {
        // The value is a QString here: read in place, copied once into the list.
        const QString &text = *static_cast<const QString *>(v.constData());
        if (text.size() <= kShortText) {
            // Rows often repeat the text before them (a status, a flag).
            if (shortTexts.isEmpty() || text != lastShortText) {
                auto it = shortTexts.constFind(text);
                if (it == shortTexts.constEnd())
                    it = shortTexts.insert(text, text);
                lastShortText = *it;
            }
            texts << lastShortText;
        } else {
            texts << text;
        }
        break;
    }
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
        return texts[row];
    default:
        return null;
    }
}

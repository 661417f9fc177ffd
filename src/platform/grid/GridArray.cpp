/*
 * Holds a table of variants together with a record of what edited cells held before. m_rows and
 * m_read run in parallel, one entry per row, so whatever adds, removes or copies rows has to
 * change both. Each row in m_rows is kept exactly m_columns long, which lets a checked column
 * index any row. Plain writes through SetValue and SetRow leave the edit record alone; SetEdited
 * is the one that starts it.
 */
#include "platform/grid/GridArray.h"

#include "platform/system/ErrorNumbers.h"

#include <stdexcept>

void GridArray::ReDim(int columns)
{
    if (columns < 0)
        throw std::out_of_range(ErrorNumber::Text(ErrorNumber::SubscriptOutOfRange).toStdString());
    m_columns = columns;
    m_rows.clear();
    m_read.clear();
}

void GridArray::LoadRows(const QList<QVector<QVariant>> &rows)
{
    // ReDim has to set the columns beforehand: with m_columns at 0 each loaded row is cut to
    // nothing.
    m_rows = rows;
    for (QVector<QVariant> &row : m_rows)
        row.resize(m_columns);
    // Loading starts a fresh edit record, so the loaded values count as unedited.
    m_read = QList<QHash<int, QVariant>>(m_rows.size());
}

void GridArray::checkRow(int row) const
{
    if (row < 0 || row >= Count())
        throw std::out_of_range(ErrorNumber::Text(ErrorNumber::SubscriptOutOfRange).toStdString());
}

void GridArray::checkColumn(int column) const
{
    if (column < 0 || column >= m_columns)
        throw std::out_of_range(ErrorNumber::Text(ErrorNumber::SubscriptOutOfRange).toStdString());
}

QVariant GridArray::Value(int row, int column) const
{
    checkRow(row);
    checkColumn(column);
    return m_rows[row][column];
}

void GridArray::SetValue(int row, int column, const QVariant &value)
{
    checkRow(row);
    checkColumn(column);
    m_rows[row][column] = value;
}

void GridArray::SetRow(int row, QVector<QVariant> values)
{
    checkRow(row);
    values.resize(m_columns);
    m_rows[row] = std::move(values);
}

QVector<QVariant> GridArray::Row(int row) const
{
    checkRow(row);
    return m_rows[row];
}

void GridArray::SetEdited(int row, int column, const QVariant &value)
{
    checkRow(row);
    checkColumn(column);
    // Only the first edit stores the old value. A cell read as 5, then edited to 7 and to 9, holds
    // 9 here and still 5 in m_read.
    if (!m_read[row].contains(column))
        m_read[row].insert(column, m_rows[row][column]);
    m_rows[row][column] = value;
}

QHash<int, QVariant> GridArray::EditedCells(int row) const
{
    checkRow(row);
    return m_read[row];
}

void GridArray::SetReadBeforeEdit(int row, int column, const QVariant &value)
{
    checkRow(row);
    checkColumn(column);
    // Unlike SetEdited this replaces a stored value, and it marks a cell not edited before as
    // edited.
    m_read[row].insert(column, value);
}

void GridArray::CopyRow(int from, int to)
{
    // Both rows are checked before either list changes, so a bad index leaves the array as it was.
    checkRow(from);
    checkRow(to);
    m_rows[to] = m_rows[from];
    m_read[to] = m_read[from];
}

void GridArray::AppendRows(int count)
{
    InsertRows(Count(), count);
}

void GridArray::InsertRows(int index, int count)
{
    // An index equal to Count() is allowed and appends, which AppendRows relies on.
    if (index < 0 || index > Count() || count < 0)
        throw std::out_of_range(ErrorNumber::Text(ErrorNumber::SubscriptOutOfRange).toStdString());
    for (int i = 0; i < count; ++i) {
        m_rows.insert(index, QVector<QVariant>(m_columns));
        m_read.insert(index, QHash<int, QVariant>());
    }
}

void GridArray::DeleteRows(int index, int count)
{
    // With 4 rows, index 2 and count 2 pass, while index 2 and count 3 throw and nothing is
    // deleted.
    if (count < 0 || index < 0 || index + count > Count())
        throw std::out_of_range(ErrorNumber::Text(ErrorNumber::SubscriptOutOfRange).toStdString());
    m_rows.remove(index, count);
    m_read.remove(index, count);
}

int GridArray::Find(int start, int column, const QVariant &value) const
{
    // The column is checked even when there are no rows to search. A negative start searches from
    // row 0, and one past the end gives -1.
    checkColumn(column);
    for (int r = qMax(start, 0); r < Count(); ++r)
        if (m_rows[r][column] == value)
            return r;
    return -1;
}

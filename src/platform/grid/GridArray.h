#pragma once

#include <QHash>
#include <QList>
#include <QVariant>
#include <QVector>

// The in-memory row array behind an unbound grid: rows by columns of
// variants, rows and columns counted from 0. An empty array's upper row
// bound is -1. Indexes outside the array throw std::out_of_range.
class GridArray {
public:
    GridArray() = default;
    explicit GridArray(int columns) { ReDim(columns); }

    // No rows, columns 0 to columns-1.
    void ReDim(int columns);
    // Rows 0 to the last of the given table; each row is cut or padded to
    // the array's columns.
    void LoadRows(const QList<QVector<QVariant>> &rows);

    int Count() const { return static_cast<int>(m_rows.size()); }
    int UpperBound() const { return Count() - 1; }
    int ColumnCount() const { return m_columns; }

    QVariant Value(int row, int column) const;
    void SetValue(int row, int column, const QVariant &value);
    QVector<QVariant> Row(int row) const;
    // A row's values at once, cut or padded to the columns (cheaper than a
    // cell at a time where the row is shared with a copy of the array).
    void SetRow(int row, QVector<QVariant> values);

    // A cell set by an edit keeps, beside its value, the value it held
    // before its first edit: what was read. A writer then writes only the
    // cells edited, and only where the register still holds what was read.
    void SetEdited(int row, int column, const QVariant &value);
    // The row's edited cells, each with the value it held before its first
    // edit; empty for a row never edited.
    QHash<int, QVariant> EditedCells(int row) const;
    // The cell counts as read with this value now (another writer's value
    // found in the register), its edit kept.
    void SetReadBeforeEdit(int row, int column, const QVariant &value);
    // Row `to` takes row `from`'s values and edits.
    void CopyRow(int from, int to);

    void AppendRows(int count);
    // New empty rows at index (0..Count()).
    void InsertRows(int index, int count);
    void DeleteRows(int index, int count);
    // The first row at or after start whose cell in the column equals the
    // value; -1 when none does.
    int Find(int start, int column, const QVariant &value) const;
    // True when both are copies of one array that neither changed since:
    // their values are the same without comparing them.
    bool SharesValuesWith(const GridArray &other) const
    {
        return m_columns == other.m_columns && m_rows.isSharedWith(other.m_rows);
    }

private:
    void checkRow(int row) const;
    void checkColumn(int column) const;

    int m_columns = 0;
    QList<QVector<QVariant>> m_rows;
    // By row: the edited cells' values before their first edit.
    QList<QHash<int, QVariant>> m_read;
};

#pragma once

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

    void AppendRows(int count);
    // New empty rows at index (0..Count()).
    void InsertRows(int index, int count);
    void DeleteRows(int index, int count);
    // The first row at or after start whose cell in the column equals the
    // value; -1 when none does.
    int Find(int start, int column, const QVariant &value) const;

private:
    void checkRow(int row) const;
    void checkColumn(int column) const;

    int m_columns = 0;
    QList<QVector<QVariant>> m_rows;
};

#pragma once

// A read-only copy of the parcel grid's rows (every field of the statement
// that filled it) and of its selection: the rows selected, in the order of
// the grid's list of selected rows. Commands on the selection read from it,
// so the grid's current row does not move.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class ParcelRows {
public:
    ParcelRows() = default;
    ParcelRows(const QStringList &fields, QVector<QVector<QVariant>> rows, QList<int> selected);

    int Count() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    bool HasField(const QString &field) const { return m_fields.contains(field.toUpper()); }
    // The value of a field (any letter case) in a row; invalid when the row
    // or the field does not exist.
    QVariant Value(int row, const QString &field) const;
    // The position of a field (any letter case), for reading many rows by
    // Value(row, position); -1 when it does not exist.
    int FieldIndex(const QString &field) const { return m_fields.value(field.toUpper(), -1); }
    // The value at a field's position in a row; invalid when either does not exist.
    QVariant Value(int row, int field) const
    {
        if (row < 0 || row >= m_rows.size() || field < 0)
            return {};
        return m_rows[row].value(field);
    }
    // Sets the value of a field (any letter case) in a row; nothing when the
    // row or the field does not exist.
    void SetValue(int row, const QString &field, const QVariant &value);
    // The selected rows, in selection order.
    const QList<int> &Selected() const { return m_selected; }
    // The same rows with only these selected, in this order.
    ParcelRows WithSelected(const QList<int> &selected) const
    {
        ParcelRows rows(*this);
        rows.m_selected = selected;
        return rows;
    }
    // The parcel grid's read the rows were copied from (each read, whole or
    // of some rows, has a number of its own); 0 for rows from elsewhere.
    quint64 GridRead() const { return m_gridRead; }
    void SetGridRead(quint64 read) { m_gridRead = read; }

private:
    QHash<QString, int> m_fields;
    QVector<QVector<QVariant>> m_rows;
    QList<int> m_selected;
    quint64 m_gridRead = 0;
};

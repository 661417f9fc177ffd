/*
 * Looks up and changes copied cells by field name, through an upper-case name index.
 */
#include "base/grid/ParcelRows.h"

ParcelRows::ParcelRows(const QStringList &fields, QVector<QVector<QVariant>> rows, QList<int> selected)
    : m_rows(std::move(rows)), m_selected(std::move(selected))
{
    // The first of two names differing only in case wins: with "PIN", "Pin" the index stays 0.
    for (int i = 0; i < fields.size(); ++i)
        if (!m_fields.contains(fields[i].toUpper()))
            m_fields.insert(fields[i].toUpper(), i);
}

QVariant ParcelRows::Value(int row, const QString &field) const
{
    return Value(row, FieldIndex(field));
}

void ParcelRows::SetValue(int row, const QString &field, const QVariant &value)
{
    const int column = m_fields.value(field.toUpper(), -1);
    // Rows can differ in length, so the column is checked against this row.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return;
    m_rows[row][column] = value;
}

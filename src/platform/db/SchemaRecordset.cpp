/*
 * Reads schema rows by index and field name; a row out of range or an unknown field gives a null
 * value.
 */
#include "platform/db/SchemaRecordset.h"

QVariant SchemaRecordset::Value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(field);
}

QString SchemaRecordset::Text(int row, const QString &field) const
{
    const QVariant v = Value(row, field);
    return v.isNull() ? QString() : v.toString();
}

std::shared_ptr<SchemaRecordset> SchemaRecordset::Clone() const
{
    // Close() on the original doesn't carry over: the copy starts open.
    auto copy = std::make_shared<SchemaRecordset>();
    copy->m_rows = m_rows;
    return copy;
}

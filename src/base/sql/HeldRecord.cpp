#include "base/sql/HeldRecord.h"

HeldRecord::Fields::Fields(const QSqlRecord &record) : m_record(record)
{
    m_record.clearValues();
    // The first field of a spelling wins.
    for (int f = record.count() - 1; f >= 0; --f)
        m_byName.insert(record.fieldName(f), f);
}

int HeldRecord::Fields::IndexOf(const QString &field) const
{
    // The name as the driver spells it is found at once; another spelling
    // (letter case, a table's name before it) as QSqlRecord::indexOf finds it.
    const auto found = m_byName.constFind(field);
    return found != m_byName.constEnd() ? found.value() : m_record.indexOf(field);
}

HeldRecord::HeldRecord(std::shared_ptr<const Fields> fields, QVector<QVariant> values)
    : m_fields(std::move(fields)), m_values(std::move(values))
{
}

QVariant HeldRecord::value(const QString &field) const
{
    if (!m_fields)
        return QVariant();
    return m_values.value(m_fields->IndexOf(field));
}

#pragma once

// One row of a statement read inside a transaction (HeldRow::ParcelRecords),
// its values by field name in any letter case, as a QSqlRecord gives them.
// The rows of one statement share its fields, so that thousands of rows
// read cost no record, and no copy of the field names, each.

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class HeldRecord {
public:
    // The fields of a statement's rows: its record (no values) and each
    // field's position by its name as the driver spells it.
    class Fields {
    public:
        explicit Fields(const QSqlRecord &record);
        // -1 when the statement has no such field.
        int IndexOf(const QString &field) const;
        int Count() const { return m_record.count(); }

    private:
        QSqlRecord m_record;
        QHash<QString, int> m_byName;
    };

    HeldRecord() = default;
    HeldRecord(std::shared_ptr<const Fields> fields, QVector<QVariant> values);

    // The value of a field (any letter case); invalid when there is none.
    QVariant value(const QString &field) const;
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    std::shared_ptr<const Fields> m_fields;
    QVector<QVariant> m_values;
};

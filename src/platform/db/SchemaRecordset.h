#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// A snapshot of schema rows: the tables of a database or the columns of a
// table. Field names follow the schema views: TABLE_SCHEMA, TABLE_NAME,
// TABLE_TYPE for tables; TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME,
// ORDINAL_POSITION, DATA_TYPE (the ADO type number), IS_NULLABLE,
// CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE and
// NATIVE_TYPE for columns. A missing value reads as a null QVariant.
class SchemaRecordset {
public:
    SchemaRecordset() = default;

    bool IsOpen() const { return m_open; }
    void Close() { m_open = false; }

    int Count() const { return int(m_rows.size()); }
    QVariant Value(int row, const QString &field) const;
    QString Text(int row, const QString &field) const;
    void AppendRow(const QVariantMap &row) { m_rows.append(row); }

    // An independent, open copy of the rows.
    std::shared_ptr<SchemaRecordset> Clone() const;

private:
    QList<QVariantMap> m_rows;
    bool m_open = true;
};

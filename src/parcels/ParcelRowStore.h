#pragma once

// The rows of the parcel grid held compactly: one typed list per field
// (whole numbers, texts, reals) with the NULLs marked, and short texts
// shared between rows. A field whose values change type from row to row
// keeps them as they came. Value() gives back the very value the query gave.

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

class ParcelRowStore {
public:
    // Replaces the rows with every row of the executed query.
    void Read(QSqlQuery &query);
    void Clear();

    int Rows() const { return m_rows; }
    int Fields() const { return static_cast<int>(m_columns.size()); }
    // Invalid outside the rows and fields.
    QVariant Value(int row, int field) const;

private:
    struct Column {
        enum class Kind { Unset, Integer, Text, Real, AsRead };
        Kind kind = Kind::Unset;
        QMetaType type;          // of the typed values
        QVariant null;           // the NULL the query gives, once seen
        QList<qint64> integers;
        QList<double> reals;
        QList<QString> texts;
        QList<QVariant> asRead;  // a field of mixed types
        QBitArray nulls;
        QHash<QString, QString> shortTexts;

        void append(const QVariant &value, int row);
        QVariant value(int row) const;
        void keepAsRead(int rows);
    };

    QList<Column> m_columns;
    int m_rows = 0;
};

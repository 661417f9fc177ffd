#pragma once

// The rows of the parcel grid held compactly: one typed list per field
// (whole numbers, texts, reals) with the NULLs marked, and short texts
// shared between rows. A numeric field whose rows hold whole numbers and
// reals (SQLite keeps an acreage of 2.0 as the whole number 2) keeps both in
// one list with the reals marked; a field whose values change type otherwise
// keeps them as they came. Value() gives back the very value the query gave.

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

class ParcelRowStore {
public:
    // Replaces the rows with every row of the executed query; room for
    // `expectedRows` (the folder's rows last time, say) is made at once and
    // given back when far fewer came.
    void Read(QSqlQuery &query, int expectedRows = 0);
    void Clear();

    int Rows() const { return m_rows; }
    int Fields() const { return static_cast<int>(m_columns.size()); }
    // Invalid outside the rows and fields.
    QVariant Value(int row, int field) const;

private:
    struct Column {
        enum class Kind { Unset, Integer, Text, Real, Number, AsRead };
        Kind kind = Kind::Unset;
        QMetaType type;          // of the typed values; of the whole numbers for Number
        QVariant null;           // the NULL the query gives, once seen
        QList<qint64> integers;  // for Number also the reals' bits
        QBitArray realRows;      // Number: the rows that hold a real
        QList<double> reals;
        QList<QString> texts;
        QList<QVariant> asRead;  // a field of mixed types
        QBitArray nulls;
        QHash<QString, QString> shortTexts;
        QString lastShortText;   // the short text last kept, shared again at once

        void reserve(int rows);
        void squeezeTo(int rows);
        void append(const QVariant &value, int row);
        QVariant value(int row) const;
        void keepAsRead(int rows);
        // Whole numbers and reals in one field: true when it now keeps both.
        bool keepAsNumbers(const QVariant &value, int row);
    };

    QList<Column> m_columns;
    int m_rows = 0;
};

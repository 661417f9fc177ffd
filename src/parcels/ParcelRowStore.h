#pragma once

// The rows of the parcel grid held compactly: one typed list per field
// (whole numbers, reals) with the NULLs marked; a text field keeps its
// characters end to end in blocks with each row's place, so reading a folder
// allocates nothing per cell and the driver's own text of a cell is freed as
// soon as the next row comes. A numeric field whose rows hold whole
// numbers and reals (SQLite keeps an acreage of 2.0 as the whole number 2)
// keeps both in one list with the reals marked; a field whose values change
// type otherwise keeps them as they came. Value() gives back the very value
// the query gave (a text as a new QString each time).
//
// On SQLite the rows after the first are read from the driver's statement
// through SQLite's own interface (when the driver runs on the SQLite linked
// here: LinkedSqlite): a text keeps the bytes SQLite stores (UTF-8, or
// UTF-16 in a register kept so) and becomes a QString only when asked for,
// so no cell is made a QVariant or a QString while a folder is read. The
// values come back cell for cell as the driver gives them: a text whose
// stored bytes would read otherwise (ill-formed UTF-8, U+FFFE, U+FFFF) is
// taken as the driver takes it.
//
// A statement that fails part-way (a damaged or busy register) throws the
// driver's error as DatabaseError and leaves the store empty.

#include <QBitArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstddef>
#include <vector>

class QSqlError;
class QSqlQuery;
struct sqlite3_stmt;

class ParcelRowStore {
public:
    // Replaces the rows with every row of the executed query; room for
    // `expectedRows` (the folder's rows last time, say) is made at once and
    // given back when far fewer came. A query of the SQLite driver is
    // finished once read (its record is to be taken before). DatabaseError
    // when the rows cannot all be read.
    void Read(QSqlQuery &query, int expectedRows = 0);
    void Clear();

    // Replaces a row's values with those read again (one a field, in the
    // fields' order); a value of another kind than its field keeps makes the
    // field keep its values as read. False outside the rows or for another
    // number of values.
    bool ReplaceRow(int row, const QVector<QVariant> &values);

    // The rows whose values differ from the row of the same number in
    // another store of the same fields (a row the other does not hold
    // included; every row where the fields differ in number), in order.
    QList<int> ChangedRows(const ParcelRowStore &other) const;

    int Rows() const { return m_rows; }
    int Fields() const { return static_cast<int>(m_columns.size()); }
    // Invalid outside the rows and fields.
    QVariant Value(int row, int field) const;
    // The last row whose field holds the whole number (not NULL, not a
    // real), -1 when none does; NotIntegers for a field that keeps other
    // values than whole numbers and NULLs.
    static constexpr int NotIntegers = -2;
    int LastRowOfInteger(int field, qint64 value) const;

private:
    // The rows after the first straight from SQLite's statement; the
    // driver's error of a step that failed.
    QSqlError readRest(sqlite3_stmt *statement);

    struct Column {
        enum class Kind { Unset, Integer, Text, Real, Number, AsRead };
        Kind kind = Kind::Unset;
        QMetaType type;         // of the typed values; of the whole numbers for Number
        QVariant null;          // the NULL the query gives, once seen
        QList<qint64> integers; // for Number also the reals' bits
        QBitArray realRows;     // Number: the rows that hold a real
        QList<double> reals;
        // A text field's characters (UTF-16, or UTF-8 as SQLite keeps them),
        // row after row in blocks of a fixed size (a longer text has a block
        // of its own); where each row's bytes are.
        struct Span {
            quint32 block = 0;
            quint32 begin = 0;
            quint32 length = 0;
        };
        bool utf8 = false;
        std::vector<std::vector<char>> blocks;
        QList<Span> spans;
        QList<QVariant> asRead; // a field of mixed types
        QBitArray nulls;
        int expected = 0; // the rows room is made for once the kind is known

        void reserveFor(Kind kind, int rows);
        void squeezeTo(int rows);
        void append(const QVariant &value, int row);
        void appendSlow(const QVariant &value, int row);
        void appendNull(int row);
        void appendText(const QString &text, int row);
        void appendBytes(const char *bytes, std::size_t length);
        Span storeBytes(const char *bytes, std::size_t length);
        // A row's value replaced; `rows`: the rows held.
        void set(const QVariant &value, int row, int rows);
        void setText(const QString &text, int row, int rows);
        // A value as SQLite's interface gives it, kept as the driver would.
        void appendInteger(qint64 value, int row);
        void appendReal(double value, int row);
        void appendStatementText(sqlite3_stmt *statement, int field, int row);
        QString text(int row) const;
        QVariant value(int row) const;
        bool isNull(int row) const { return row < nulls.size() && nulls.testBit(row); }
        // Compared as kept where both keep the row alike, else by value.
        bool sameAs(const Column &other, int row) const;
        void keepAsRead(int rows);
        // Whole numbers and reals in one field: true when it now keeps both.
        bool keepAsNumbers(const QVariant &value, int row);
    };

    QList<Column> m_columns;
    int m_rows = 0;
};

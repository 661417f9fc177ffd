#pragma once

// What a parcel column can hold, as its schema facts give it: a number
// within the column's kind (a whole number within its type's range; a
// decimal within its digits before the point and its decimal places), a
// text within its length, a date within the years a date column holds.
// Each check gives the message that refuses a value, naming the field by
// its caption and the limit, or an empty text when the column holds it. The
// editors of the maintenance pages and of the create-task grid refuse with
// it, so that no value is cut, rounded or dropped on its way to the row.

#include <QDate>
#include <QString>

class FieldDefinition;

class ColumnLimits {
public:
    // The number as plain decimals (DecimalText): a whole-number column
    // takes the whole numbers of its type's exact range, a column of reals
    // what its type keeps (within its range, every typed digit read back),
    // a decimal column its digits before the point and its decimals.
    static QString NumberRefusal(const FieldDefinition &field, const QString &plain);
    // Whole-number types; the two types of reals (single and double).
    static bool IsWholeNumberType(int adoType);
    static bool IsRealType(int adoType);
    // The database keeps the number as a double, and takes it best bound as
    // the nearest double of its digits: a column of reals or a decimal
    // column, not a whole number, where decimals are kept as reals (SQLite).
    static bool KeptAsDouble(const FieldDefinition &field, const QString &plain);
    static QString TextRefusal(const FieldDefinition &field, const QString &text);
    static QString DateRefusal(const FieldDefinition &field, const QDate &day);

    // The dates every date column of the program's databases holds.
    static QDate EarliestDate() { return QDate(100, 1, 1); }
    static QDate LatestDate() { return QDate(9999, 12, 31); }
};

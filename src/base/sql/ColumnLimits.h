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
    static QString NumberRefusal(const FieldDefinition &field, double value);
    static QString TextRefusal(const FieldDefinition &field, const QString &text);
    static QString DateRefusal(const FieldDefinition &field, const QDate &day);

    // The dates every date column of the program's databases holds.
    static QDate EarliestDate() { return QDate(100, 1, 1); }
    static QDate LatestDate() { return QDate(9999, 12, 31); }
};

#pragma once

// The lowest and highest values a field's number or date input accepts,
// from its format (InputBounds): MinValue and MaxValue for numbers (a lowest
// not below the highest means no bounds) and the decimals its number format
// shows, MinDate and MaxDate for dates (each may be empty for none, written
// in the field's own date format, ISO or "MM/dd/yyyy"). A value outside them
// is refused with a message naming the field and its bounds.

#include <QDate>
#include <QString>

class FieldDefinition;

class FieldBounds {
public:
    static bool DateInBounds(const QDate &day, const QDate &earliest, const QDate &latest);

    // Empty when the value lies within the field's bounds.
    // The number as plain decimals (DecimalText).
    static QString NumberRefusal(const FieldDefinition &field, const QString &plain);
    static QString DateRefusal(const FieldDefinition &field, const QDate &day);
    // The refusal of a shown text by the field's number or date input;
    // empty for other inputs and for a text that is no number or date.
    static QString Refusal(const FieldDefinition &field, const QString &valueText);
};

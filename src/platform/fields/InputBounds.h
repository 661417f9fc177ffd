#pragma once

// What a field's number or date input takes, from its format, judged alike
// by every writer (the maintenance pages and the create-task grid): a
// number within MinValue and MaxValue (a lowest not below the highest means
// none) with no more decimals than the number format shows, a date within
// MinDate and MaxDate. The date bounds are written in the field's own form,
// ISO ("yyyy-MM-dd") or "MM/dd/yyyy", and read so in every locale. The rule
// is for what the clerk types: a stored value shows and stays as stored.

#include <QDate>
#include <QString>

class FieldFormat;

class InputBounds {
public:
    static bool NumberInBounds(double value, double minValue, double maxValue);
    // A MinDate or MaxDate: invalid for none (an empty text or another form).
    static QDate DateBound(const QString &text);
    // Why a typed number (plain decimals) breaks the input of the field
    // called name: outside its bounds, or more decimals than its number
    // format shows. Empty when the input takes it.
    static QString NumberRefusal(const QString &name, const FieldFormat &format, const QString &plain);
};

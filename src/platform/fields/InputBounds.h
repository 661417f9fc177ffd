#pragma once

// What a field's number or date input takes, from its format, judged alike
// by every writer (the maintenance pages and the create-task grid): a
// number within MinValue and MaxValue (a lowest not below the highest means
// none) with no more decimals than the number format shows, a date within
// MinDate and MaxDate. The date bounds are written in the field's own form
// (its DateFormat, "dd.MM.yyyy" say), ISO ("yyyy-MM-dd") or "MM/dd/yyyy",
// and read in that order, alike in every locale; a bound written otherwise
// is told when the project opens and bounds nothing. The rule is for what
// the clerk types: a stored value shows and stays as stored.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class FieldFormat;

class InputBounds {
public:
    static bool NumberInBounds(double value, double minValue, double maxValue);
    // A MinDate or MaxDate of a field whose date format is fieldForm:
    // invalid for none (an empty text or another form).
    static QDate DateBound(const QString &text, const QString &fieldForm = QString());
    // The date bounds of a format that name no date, each as its key and
    // text ("MinDate \"31.31.2000\""); empty when both are read or empty.
    static QStringList UnreadableDateBounds(const FieldFormat &format);
    // A date as the input of a field whose date format is fieldForm reads
    // it, for a message naming a bound: in that form, or in the window's one
    // form where the field has none or its form cannot write the date back
    // (a year before 1950 in two digits).
    static QString DateShown(const QDate &day, const QString &fieldForm);
    // A stored date and time so: with its time of day where the field's
    // form writes one (a grid's cell beside the field's input).
    static QString DateShown(const QDateTime &when, const QString &fieldForm);
    // Why a typed day breaks the date input of the field called name:
    // outside its MinDate and MaxDate, named as DateShown writes them. Empty
    // when the input takes it.
    static QString DateRefusal(const QString &name, const FieldFormat &format, const QDate &day);
    // Why a typed number (plain decimals) breaks the input of the field
    // called name: outside its bounds, or more decimals than its number
    // format shows. Empty when the input takes it.
    static QString NumberRefusal(const QString &name, const FieldFormat &format, const QString &plain);
};

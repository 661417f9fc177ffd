#pragma once

// The program's one reading of a date typed or stored as text, used by every
// date input, grid filter and cell, the maintenance pages and the linked
// views. A text the window shows (RegionalDate: the locale's short form with
// its year written out, "MM/dd/yyyy" under C, a time of day with its
// seconds) is read back as the date shown, in every locale. A text is read,
// in this order, in:
// - the form asked for, where there is one (a field's own date format), its
//   month and day of one digit or two, a "/", "-" or "." between its parts
//   alike, or its parts' digits run together ("02292024");
// - the locale's short form (ShownForm), read as the form asked for is, and
//   the same form with a two-digit year (its own separators only, so that
//   "3/4/25" is no date of de_DE's "dd.MM.yy"; none under C, whose
//   "MM/dd/yyyy" takes its year whole), each with or without a time of day;
// - ISO, with or without a time ("2024-02-29", "2024-02-29 13:05:09",
//   "2024-02-29T13:05");
// - a date with slashes or dashes between its parts and a four-digit year in
//   the locale's order of day and month: day first where the locale writes
//   the day first ("05/03/2026" is 5 March under fr_FR, de_DE, en_GB),
//   month first elsewhere ("2/29/2024 1:05:09 PM" under C), with or without
//   a time;
// - the locale's long form.
// A year of two digits is read in this century up to 2049 ("05.03.24" under
// de_DE is 2024-03-05, "1/2/75" under en_US 1975-01-02, "02/29/00" in
// "MM/dd/yy" the leap day of 2000). A day the calendar does not have
// ("02/30/2025") is no date.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class DateText {
public:
    // "MM/dd/yyyy", the program's own form (the form the window shows under
    // the C locale).
    static QString ProgramForm();
    // The form the window shows a date in (RegionalDate::ShortForm).
    static QString ShownForm();
    // The form with its year written in four digits ("MM/dd/yy" gives
    // "MM/dd/yyyy"); a form that writes it so, or none, as it is.
    static QString WholeYear(const QString &form);
    // The date a text names in that form (month and day of one digit or two,
    // any of the separators, or its digits run together); invalid when it
    // names none.
    static QDate ReadInForm(const QString &text, const QString &form);
    // The date and time a text names by the rules above, the given form
    // first (none: an empty form), invalid when none; hasTime tells whether
    // the text gave a time of day.
    static QDateTime Read(const QString &text, const QString &form, bool *hasTime = nullptr);
    // A text as the window shows it or as a clerk types it where no form of
    // a field rules: the locale's short form first, then the rules above.
    static QDateTime Read(const QString &text) { return ReadShown(text); }
    static QDateTime ReadShown(const QString &text, bool *hasTime = nullptr);
    // The date alone of ReadShown.
    static QDate ReadShownDate(const QString &text) { return ReadShown(text).date(); }
    // A time of day as the window shows it (RegionalDate::TimeForm), or
    // typed "14:05", "14:05:09", "2:05 PM"; invalid when the text names none.
    static QTime ReadTime(const QString &text);
    // A date typed for a field (the maintenance pages, the create-task
    // grid, a field's default, the grid filters). A field with a form of its
    // own reads only in that form's order of day, month and year: its form,
    // the same with the year in two digits or four ("7/8/22" and "7/8/2022"
    // are July 8 in "MM/dd/yyyy" in every locale), each with a time of day
    // or without, the window's forms where they keep that order, and ISO;
    // anything else is no date, never one read in another order. A field
    // without a form of its own reads as the window shows dates.
    static QDateTime ReadForField(const QString &text, const QString &fieldForm, bool *hasTime = nullptr);

private:
    // A year read from two digits, moved into this century where it belongs.
    static QDate inCentury(const QDate &date, const QString &form);
};

#pragma once

// The program's one reading of a date typed or stored as text, used by every
// date input, the maintenance pages and the linked views. A text is read, in
// this order, in:
// - the form asked for (a field's date format, or the program's own
//   "MM/dd/yyyy"), its month and day of one digit or two, a "/" or a "-"
//   between its parts alike, or its parts' digits run together ("02292024");
// - ISO, with or without a time ("2024-02-29", "2024-02-29 13:05:09",
//   "2024-02-29T13:05");
// - the program's own form with a time ("2/29/2024 1:05:09 PM");
// - the locale's short and long forms, with or without a time, its short
//   form also with the year written out (each with its own separators only,
//   so that "3/4/25" is no date of de_DE's "dd.MM.yy");
// - the program's own form ("2/29/2024").
// A year of two digits is read in this century up to 2049 ("05.03.24" under
// de_DE is 2024-03-05, "1/2/75" under en_US 1975-01-02). A day the calendar
// does not have ("02/30/2025") is no date.

#include <QDate>
#include <QDateTime>
#include <QString>

class DateText {
public:
    // "MM/dd/yyyy".
    static QString ProgramForm();
    // The date a text names in that form (month and day of one digit or two,
    // any of the separators, or its digits run together); invalid when it
    // names none.
    static QDate ReadInForm(const QString &text, const QString &form);
    // The date and time a text names by the rules above, invalid when none;
    // hasTime tells whether the text gave a time of day.
    static QDateTime Read(const QString &text, const QString &form, bool *hasTime = nullptr);
    static QDateTime Read(const QString &text) { return Read(text, ProgramForm()); }
    // A date typed for a field: read in the field's own form first, in ISO
    // first for a field without one (the maintenance pages, the create-task
    // grid, a field's default).
    static QDateTime ReadForField(const QString &text, const QString &fieldForm, bool *hasTime = nullptr);

private:
    // A year read from two digits, moved into this century where it belongs.
    static QDate inCentury(const QDate &date, const QString &form);
};

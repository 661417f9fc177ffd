#pragma once

#include <QDateTime>
#include <QSqlField>
#include <QString>
#include <QVariant>

// What a linked view's grid needs to know of a field of the linked table:
// its kind for the check of an edited cell, whether a heading click may sort
// by it, whether it accepts Null; and the check itself.
namespace LinkedViewFields {

enum class Kind { Numeric, Date, Binary, Other };

Kind KindOf(const QSqlField &field);
// Binary fields and fields of a defined size of 32767 or more are not sorted.
bool Sortable(const QSqlField &field);
bool AcceptsNull(const QSqlField &field);

// A number in the program's own form, the one the grid shows (a point before
// the decimals, no thousands separator), whatever the user's locale.
bool IsNumber(const QString &text);
// A text that names a date (ReadDate).
bool IsDate(const QString &text);
// The date (and time) a text typed into a cell names: read first in the
// form the grid shows dates in (RegionalDate: the clerk's short form, its
// year of four digits or two, with or without the time shown after it), so
// that under a locale that writes the day first with slashes "05/03/2024"
// is the 5th of March, then as the program reads every date. Invalid when
// it names none; hasTime tells whether a time was read.
QDateTime ReadDate(const QString &text, bool *hasTime = nullptr);

// The value an edited cell is written with: the entry when it fits the
// field; for a numeric field an emptied cell becomes Null (0 when the field
// refuses Null) and other text that is no number the old value; for a date
// field an emptied cell becomes Null (the old value when the field refuses
// Null) and text that is no date the old value; a Null entry in a field that
// refuses Null the old value. Other kinds are not checked.
QVariant Checked(Kind kind, bool acceptsNull, const QVariant &entry, const QVariant &oldValue);

} // namespace LinkedViewFields

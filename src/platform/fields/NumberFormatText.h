#pragma once

// A field's number format, written as "#,##0.00" patterns: "0" is a digit
// always shown, "#" a digit shown when there is one, "." the decimal point
// and "," between digit places groups the thousands; any other character
// before or after the digit places (a currency sign, a unit, text in double
// quotes) is shown as it stands. Only the first ";" section is read. The
// point and the thousands separator are shown in the locale's own forms.

#include <QLocale>
#include <QString>
#include <QVariant>

class NumberFormatText {
public:
    // The decimals a format shows (alwaysShown: only its "0" places, which
    // show also for a zero digit); -1 when it does not limit them.
    static int Decimals(const QString &format, bool alwaysShown = false);
    // The text an editor starts from, from a number in the C form: padded
    // with zeros to the decimals the format always shows, none rounded away.
    // A text that is no number comes back as it is.
    static QString EditText(const QString &format, const QString &cell);
    // The value as the format shows it, rounded to the format's decimals;
    // an empty format shows the plain number. The number is given as plain
    // decimals (DecimalText), and its digits are grouped and rounded as
    // text: every digit stored shows, however many a double would keep.
    static QString Display(const QString &format, const QString &plain, const QLocale &locale = QLocale());
    static QString Display(const QString &format, double value, const QLocale &locale = QLocale());
    // A number as plain decimals in the C form, never in exponent form: the
    // fewest digits that read back as the same double (100000 as "100000",
    // 0.00001 as "0.00001").
    static QString Plain(double value);
    // A number value as the database gave it, in the same plain form with
    // every digit it holds (a decimal held as text keeps all of them).
    static QString PlainValue(const QVariant &value);
};

#pragma once

// Numbers read from setup texts, the way the configuration has always read
// them. Conversions that fail throw ProgramError (13 type mismatch, 6 overflow).

#include <QString>
#include <QVariant>

class NumberText {
public:
    // The leading number of a text: the longest leading part that forms a
    // decimal number (sign, digits, point, exponent), blanks skipped; 0 when
    // the text starts with no number. "4.1abc" gives 4.1, "abc" 0.
    static double Val(const QString &text);
    // The same leading number written as plain decimal text with every digit
    // the text gives: "12.50 acres" gives "12.50", "-.5" "-0.5", "1.5e3"
    // "1500", "abc" "0".
    static QString ValText(const QString &text);
    // True when the whole text (surrounding blanks allowed) is a number.
    static bool IsNumeric(const QString &text);
    // The text as a 32-bit whole number, rounded half to even; the text must
    // be a number as a whole.
    static long ToLong(const QString &text);
    // A value to bind to a column of numbers, with every digit the text
    // gives: a 64-bit whole number when it is one, else its plain decimals
    // (ReadPlainNumber) as a text the database reads exactly. False when it
    // is no number in the program's own form.
    static bool ReadBoundNumber(const QString &text, QVariant &number);
    // A number in the program's own form, the one its grids and inputs show:
    // a point before the decimals and no thousands separator, whatever the
    // clerk's locale (blanks around it allowed); an exponent may follow. "1,250"
    // is no number here, so a text meant in another form is refused, never
    // read as another one. The number comes back as plain decimals with every
    // digit the text gives and no other: no "+", no leading zeros, no zeros
    // ending the decimals, the exponent worked in ("+01.50" gives "1.5",
    // "2e-5" "0.00002", "-0" "0").
    static bool ReadPlainNumber(const QString &text, QString &plain);
    // The same number as the nearest double (which may keep fewer digits).
    static bool ReadDecimal(const QString &text, double &value);
    // A number rounded half to even to a 32-bit or 16-bit whole number.
    static long RoundToLong(double value);
    static int RoundToInteger(double value);
};

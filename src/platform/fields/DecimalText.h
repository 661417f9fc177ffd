#pragma once

// Numbers as plain decimal text, every digit kept: the form in which a
// typed number is checked against its column and bound, and in which a
// number read from the database is shown. A plain number has an optional
// "-", the digits before the point without leading zeros ("0" for none),
// and, when it has decimals, a point and the decimals without trailing
// zeros; never an exponent.

#include <QString>
#include <QVariant>

class DecimalText {
public:
    // The plain form of a number written with a point before its decimals
    // and no thousands separator, an exponent allowed (blanks around it
    // allowed): "+01.50" gives "1.5", "2e-5" "0.00002", "-0" "0". False
    // when the text is no such number.
    static bool Read(const QString &text, QString &plain);
    // The nearest double of a plain number: infinite beyond a double's
    // range, zero below its least step.
    static double ToDouble(const QString &plain);
    // A double with the fewest digits that read back as the same double
    // (1e-05 as "0.00001", 1e15 as "1000000000000000").
    static QString FromDouble(double value);
    // A float as a whole number with all its digits when it holds one that
    // is written no longer so (-2147483648, 123456792), else with the
    // fewest digits that read back as the same float (0.1, 3.4028235e38 as
    // "340282350000000000000000000000000000000").
    static QString FromFloat(float value);
    // A float's text as a database gives it ("-2.1474836e+09"), read as the
    // nearest float and written as FromFloat; false when it is no number.
    static bool ReadFloat(const QString &text, QString &plain);
    // A plain number rounded half away from zero to the given decimals, all
    // of them written ("2.345" to 2 gives "2.35", "7" gives "7.00").
    static QString Fixed(const QString &plain, int decimals);
    // A text quoted in a message: a long one cut short, with how many
    // characters it has ("12345678901234567890… (10000 characters)").
    static QString Excerpt(const QString &text);
    // A value read from the database: a double as FromDouble, a number held
    // as text or a whole number in its plain form; any other text as it is.
    static QString FromValue(const QVariant &value);

    // Of a plain number: its digits before the point (none for "0.5"), its
    // decimals, and its significant digits (from the first digit other
    // than 0 to the last one).
    static qsizetype IntegerDigits(const QString &plain);
    static qsizetype DecimalPlaces(const QString &plain);
    static qsizetype SignificantDigits(const QString &plain);
};

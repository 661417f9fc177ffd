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

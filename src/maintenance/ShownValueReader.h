#pragma once

// How the program reads a value as the user sees it in a field: numbers in
// the program's own form, dates in the user's locale, the program's ISO
// forms or the field's own format. The inputs, the bounds of a field and
// the values of an UPDATE statement all read them here.

#include <QDateTime>
#include <QString>

class ShownValueReader {
public:
    // The numeric text as plain decimals with every digit typed (DecimalText),
    // read in the program's own form (a point before the decimals, no
    // thousands separator), whatever the user's locale: the form the program
    // writes numbers in and every number field shows; false when it is no
    // number.
    static bool ParseNumber(const QString &text, QString &plain);
    // The date (and time of day when the text has one) of a date text in the
    // user's locale, the program's ISO forms or the format given.
    static QDateTime ParseDate(const QString &text, const QString &fieldFormat, bool &hasTime);
};

/*
 * Applies number patterns to numbers held as plain decimal text. Display splits the pattern into
 * prefix, digit places and suffix, rounds the digits as text, trims optional zeros, groups the
 * thousands and puts the literals back. EditText only adds zeros, so an editor starts with the
 * digits of the cell. The overload for a double first turns it into plain text and then takes the
 * same path.
 */
#include "platform/fields/NumberFormatText.h"

#include "platform/fields/DecimalText.h"

#include <algorithm>
#include <cmath>

namespace {

bool isDigitPlace(QChar c)
{
    return c == '0' || c == '#';
}

// The pattern split into its literal prefix, its digit places and its
// literal suffix; quotes and "\" escapes are taken out of the literals.
struct Pattern {
    QString prefix, places, suffix;
};

// For example, "$#,##0.00 m" gives the prefix "$", the places "#,##0.00" and the suffix " m".
Pattern split(const QString &format)
{
    Pattern p;
    const QString section = format.section(';', 0, 0);
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        // Literals belong to the prefix until the first digit place is found, and to the suffix
        // afterwards.
        QString &literal = p.places.isEmpty() ? p.prefix : p.suffix;
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            literal += c;
        } else if (c == '\\' && i + 1 < section.size()) {
            // Takes the escaped character and steps past it; a backslash at the very end has
            // nothing to escape and is kept as a literal.
            literal += section[++i];
        } else if (p.suffix.isEmpty() &&
                   (isDigitPlace(c) || (!p.places.isEmpty() && (c == '.' || c == ',')))) {
            // A point or comma counts only after a digit place. Once the suffix has begun, even
            // "0" and "#" are literals.
            p.places += c;
        } else {
            literal += c;
        }
    }
    return p;
}

} // namespace

int NumberFormatText::Decimals(const QString &format, bool alwaysShown)
{
    const QString pattern = format.section(';', 0, 0);
    const int point = pattern.indexOf('.');
    if (pattern.isEmpty())
        return -1;
    int digits = 0;
    // Counting stops at the first character that is no digit place, and a pattern without a point
    // gives 0. "0.0##" gives 3, or 1 with alwaysShown.
    for (int i = point + 1; point >= 0 && i < pattern.size() && isDigitPlace(pattern[i]); ++i)
        digits += !alwaysShown || pattern[i] == '0' ? 1 : 0;
    return digits;
}

QString NumberFormatText::EditText(const QString &format, const QString &cell)
{
    QString text;
    if (!DecimalText::Read(cell, text))
        return cell;
    // Padded with zeros only: the digits are the cell's, none rounded away.
    const int fixed = Decimals(format, true);
    const int point = int(text.indexOf('.'));
    const int decimals = int(DecimalText::DecimalPlaces(text));
    // With "0.00", "1.5" becomes "1.50" and "3" becomes "3.00", while "1.234" stays. An empty
    // format gives -1 and so never pads.
    if (fixed <= decimals)
        return text;
    return text + (point < 0 ? QStringLiteral(".") : QString()) + QString(fixed - decimals, '0');
}

QString NumberFormatText::Display(const QString &format, double value, const QLocale &locale)
{
    return Display(format, DecimalText::FromDouble(value), locale);
}

QString NumberFormatText::Display(const QString &format, const QString &plain, const QLocale &locale)
{
    const Pattern p = split(format);
    // A pattern with no digit places shows its literal text in place of the number.
    if (p.places.isEmpty())
        return p.prefix.isEmpty() ? plain : p.prefix;
    const int point = int(p.places.indexOf('.'));
    const QString whole = point < 0 ? p.places : p.places.left(point);
    const QString fraction = point < 0 ? QString() : p.places.mid(point + 1);
    const int most = int(fraction.count('0') + fraction.count('#'));
    const int least = int(fraction.count('0'));
    const bool negative = plain.startsWith('-');
    // The sign is taken off before rounding and decided again at the end.
    QString digits = DecimalText::Fixed(negative ? plain.mid(1) : plain, most);
    // "#" places drop their trailing zeros, "0" places keep them.
    int shown = most;
    // With "0.0##", 2.5 is first written "2.500" and loses two zeros. The count in shown keeps the
    // loop off the whole part, so 100 under "0" stays "100".
    while (shown > least && digits.endsWith('0')) {
        digits.chop(1);
        --shown;
    }
    if (digits.endsWith('.'))
        digits.chop(1);
    QString integer = digits.section('.', 0, 0);
    const QString decimals = digits.section('.', 1);
    const int minimum = int(whole.count('0'));
    integer = integer.rightJustified(minimum, '0');
    if (whole.contains(',')) {
        // Works from the right, so an insertion does not shift the places still to come: 1234567
        // is split at 4, then at 1. Stopping above 0 avoids a leading separator.
        for (int at = int(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(at, locale.groupSeparator());
    }
    QString number = integer;
    if (!decimals.isEmpty())
        number += locale.decimalPoint() + decimals;
    // A value that rounds to zero shows no sign.
    const bool shownNegative =
        negative && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= '1' && c <= '9'; });
    // The sign goes before the prefix: -5 under "$0.00" shows as "-$5.00", and -0.001 as "$0.00".
    return (shownNegative ? QStringLiteral("-") : QString()) + p.prefix + number + p.suffix;
}

QString NumberFormatText::Plain(double value)
{
    return DecimalText::FromDouble(value);
}

QString NumberFormatText::PlainValue(const QVariant &value)
{
    return DecimalText::FromValue(value);
}

#include "platform/fields/DecimalText.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The plain form of a number written by std::to_chars ("-1.5e-05",
// "123456792", "0.1"): its digits with the exponent worked in, no regular
// expression on the way (this runs for every double shown).
bool plainOf(const char *start, const char *end, QString &plain)
{
    const bool negative = start < end && *start == '-';
    if (negative)
        ++start;
    // A shortest form has at most 17 digits; the exponent of a double or a
    // float places the point at most 400 places away.
    char digits[32];
    qsizetype count = 0;
    // -1 means no point seen yet; once set, it is the number of digits standing before the point,
    // 1 for "1.5".
    qsizetype point = -1;
    const char *c = start;
    // The letters of "inf" and "nan" lead to the false return, as does a digit beyond the buffer;
    // FromDouble and FromFloat then fall back to QString::number.
    for (; c < end && *c != 'e' && *c != 'E'; ++c) {
        if (*c == '.')
            point = count;
        else if (*c >= '0' && *c <= '9' && count < qsizetype(sizeof digits))
            digits[count++] = *c;
        else
            return false;
    }
    if (point < 0)
        point = count;
    if (c < end) {
        int exponent = 0;
        // std::from_chars takes a minus but no plus, so the plus of "e+15" is stepped over first.
        const char *from = c + 1 < end && c[1] == '+' ? c + 2 : c + 1;
        if (std::from_chars(from, end, exponent).ec != std::errc() || exponent < -400 || exponent > 400)
            return false;
        // The exponent only moves the point: "1.5e-05" has digits 15 and point 1, which becomes
        // -4, and "0.000015" is written.
        point += exponent;
    }
    qsizetype first = 0;
    while (first < count && digits[first] == '0')
        ++first;
    qsizetype last = count;
    while (last > first && digits[last - 1] == '0')
        --last;
    if (count == 0)
        return false;
    // Returning before the sign is written makes -0.0 come out as "0".
    if (first == last) {
        plain = QStringLiteral("0");
        return true;
    }
    point -= first;
    const qsizetype significant = last - first;
    const char *from = digits + first;
    // Must hold a sign, "0.", the zeros the exponent limit above allows and up to 32 digits;
    // raising that limit means enlarging this too.
    char out[448];
    qsizetype n = 0;
    if (negative)
        out[n++] = '-';
    if (point <= 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (qsizetype z = 0; z < -point; ++z)
            out[n++] = '0';
        for (qsizetype d = 0; d < significant; ++d)
            out[n++] = from[d];
    } else {
        // Runs until both the digits and the places before the point are used up: digits 15 give
        // "1500" with point 4 and "1.5" with point 1. A point is written only when a digit follows
        // it.
        for (qsizetype d = 0; d < significant || d < point; ++d) {
            if (d == point)
                out[n++] = '.';
            out[n++] = d < significant ? from[d] : '0';
        }
    }
    plain = QString::fromLatin1(out, n);
    return true;
}

} // namespace

bool DecimalText::Read(const QString &text, QString &plain)
{
    // Sign, digits with at most one point among them, and an exponent of at
    // most four digits (beyond every column's range either way).
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    // Either digit group may be empty, so "5." and ".5" pass; a lone "." or "e5" matches the
    // pattern but is refused here.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return false;
    QString digits = m.captured(2) + m.captured(3);
    // Where the point stands among the digits.
    qsizetype point = m.capturedLength(2) + m.captured(4).toInt();
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    digits.remove(0, lead);
    // Each leading zero removed takes one place off the point, while trailing zeros leave it
    // alone: "0.05" starts as 005 with point 1, becomes 5 with point -1 and is written as "0.05"
    // again.
    point -= lead;
    while (!digits.isEmpty() && digits.back() == QLatin1Char('0'))
        digits.chop(1);
    if (digits.isEmpty()) {
        plain = QStringLiteral("0");
        return true;
    }
    QString whole;
    QString fraction;
    if (point <= 0) {
        whole = QStringLiteral("0");
        fraction = QString(-point, QLatin1Char('0')) + digits;
    } else if (point >= digits.size()) {
        whole = digits + QString(point - digits.size(), QLatin1Char('0'));
    } else {
        whole = digits.left(point);
        fraction = digits.mid(point);
    }
    plain = (m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + whole +
            (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    return true;
}

double DecimalText::ToDouble(const QString &plain)
{
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (ok)
        return value;
    // For a plain number a failed conversion means out of range, and the digits before the point
    // tell which way: a 1 with 400 zeros has some and gives infinity, a fraction too small for a
    // double has none and gives zero. The sign is kept in both cases.
    return (plain.startsWith(QLatin1Char('-')) ? -1.0 : 1.0) *
           (IntegerDigits(plain) > 0 ? std::numeric_limits<double>::infinity() : 0.0);
}

QString DecimalText::FromDouble(double value)
{
    // The shortest digits in exponent form, the exponent worked into them.
    char text[64];
    // Exponent form keeps the text within plainOf's digit buffer; written out in full, 1e300 would
    // have 301 digits.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    QString plain;
    if (written.ec != std::errc() || !plainOf(text, written.ptr, plain))
        return QString::number(value);
    return plain;
}

QString DecimalText::FromFloat(float value)
{
    // The shorter of the whole digits and the exponent form, as a float's
    // shortest text is written.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    QString plain;
    if (written.ec != std::errc() || !plainOf(text, written.ptr, plain))
        return QString::number(value);
    return plain;
}

bool DecimalText::ReadFloat(const QString &text, QString &plain)
{
    const QByteArray latin = text.trimmed().toLatin1();
    float value = 0;
    const char *end = latin.constData() + latin.size();
    // As in plainOf, std::from_chars would stop at a leading plus.
    const char *start = latin.constData() + (latin.startsWith('+') ? 1 : 0);
    const auto read = std::from_chars(start, end, value);
    // "1.5abc" stops short of the end, and "inf" is read without error but has no plain form, so
    // both are refused.
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value))
        return false;
    plain = FromFloat(value);
    return true;
}

QString DecimalText::Fixed(const QString &plain, int decimals)
{
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString number = negative ? plain.mid(1) : plain;
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? number : number.left(point);
    QString fraction = point < 0 ? QString() : number.mid(point + 1);
    decimals = qMax(0, decimals);
    // The first digit dropped decides alone, since a half goes away from zero whatever follows it.
    // Too short a fraction is never rounded, only padded.
    const bool up = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (up) {
        // Carried through the decimals into the whole digits.
        QString digits = whole + fraction;
        // Nines turn to 0 until a digit can take the carry: "9.99" to 1 decimal has digits 99,
        // which become 00 and then 100, giving "10.0".
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[i] = QChar(digits.at(i).unicode() + 1);
        // Split by counting from the right, because the carry may have made the whole part one
        // digit longer.
        whole = digits.left(digits.size() - decimals);
        fraction = digits.right(decimals);
    }
    // A negative number rounded to nothing loses its sign: "-0.004" to 2 decimals gives "0.00".
    const bool zero = !std::any_of(whole.cbegin(), whole.cend(), [](QChar c) {
        return c != QLatin1Char('0');
    }) && !std::any_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c != QLatin1Char('0'); });
    return (negative && !zero ? QStringLiteral("-") : QString()) + whole +
           (decimals > 0 ? QLatin1Char('.') + fraction : QString());
}

QString DecimalText::Excerpt(const QString &text)
{
    constexpr qsizetype longest = 40;
    constexpr qsizetype kept = 20;
    if (text.size() <= longest)
        return text;
    return text.left(kept) + QChar(0x2026) + QStringLiteral(" (%1 characters)").arg(text.size());
}

QString DecimalText::FromValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return FromDouble(value.toDouble());
    QString plain;
    // An empty text, such as a Null gives, is no number to Read and comes back empty.
    return Read(value.toString(), plain) ? plain : value.toString();
}

qsizetype DecimalText::IntegerDigits(const QString &plain)
{
    const qsizetype start = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = plain.size();
    const qsizetype digits = point - start;
    return digits == 1 && plain.at(start) == QLatin1Char('0') ? 0 : digits;
}

qsizetype DecimalText::DecimalPlaces(const QString &plain)
{
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : plain.size() - point - 1;
}

qsizetype DecimalText::SignificantDigits(const QString &plain)
{
    QString digits = plain;
    // With sign and point gone, the zeros at both ends only hold places: "-0.0105" leaves 105 and
    // counts 3, "1200" counts 2.
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    qsizetype end = digits.size();
    while (end > lead && digits.at(end - 1) == QLatin1Char('0'))
        --end;
    return end - lead;
}

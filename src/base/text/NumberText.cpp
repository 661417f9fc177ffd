/*
 * Turns text into numbers under two sets of rules. Val and ValText are lenient: both take the
 * leading number that leadingNumber gathers and ignore what follows. IsNumeric and ToLong want the
 * whole text to be a number, and the Read functions leave that decision to DecimalText and report
 * failure by returning false. Rounding to whole numbers goes through roundChecked, which throws on
 * overflow.
 */
#include "base/text/NumberText.h"

#include "platform/fields/DecimalText.h"
#include "platform/system/ProgramError.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// Appends the digits from position i on to out, skipping blanks; returns how many digits.
int takeDigits(const QString &text, int &i, QString &out)
{
    // Blanks are passed over without being counted or copied, so "1 234" is read as 1234. The test
    // for codes below 128 is needed because isDigit also accepts the digits of other scripts.
    int count = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (isBlank(c)) {
            ++i;
        } else if (c.isDigit() && c.unicode() < 128) {
            out += c;
            ++count;
            ++i;
        } else {
            break;
        }
    }
    return count;
}

void skipBlanks(const QString &text, int &i)
{
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
}

double roundChecked(double value, double low, double high)
{
    // nearbyint follows the current rounding mode, by default half to even, so 2.5 gives 2 and 3.5
    // gives 4. The range is tested after rounding: for 16 bits 32767.4 passes as 32767, while
    // 32767.5 becomes 32768 and throws. Infinity and not-a-number also end as Overflow.
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || r < low || r > high)
        throw ProgramError(ErrorNumber::Overflow);
    return r;
}

} // namespace

namespace {

// The leading number of a text as Val reads it (sign, digits, point,
// exponent; blanks between them dropped); empty when the text starts with
// no digit. exponent tells whether it carries one.
QString leadingNumber(const QString &text, bool &exponent)
{
    int i = 0;
    QString number;
    exponent = false;
    skipBlanks(text, i);
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        number += text.at(i);
        ++i;
    }
    int digits = takeDigits(text, i, number);
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        number += QLatin1Char('.');
        ++i;
        digits += takeDigits(text, i, number);
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers but a
    // lone sign or point is not.
    if (digits == 0)
        return QString();
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        // The exponent is read ahead with its own index and buffer and joined to the number only
        // if digits follow. "3 each" therefore stays "3" and "2e-5" is taken whole.
        int j = i + 1;
        QString power = QStringLiteral("e");
        skipBlanks(text, j);
        if (j < text.size() && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            power += text.at(j++);
        if (takeDigits(text, j, power) > 0) {
            number += power;
            exponent = true;
        }
    }
    return number;
}

} // namespace

double NumberText::Val(const QString &text)
{
    bool exponent = false;
    const QString number = leadingNumber(text, exponent);
    if (number.isEmpty())
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? value : 0;
}

QString NumberText::ValText(const QString &text)
{
    bool exponent = false;
    QString number = leadingNumber(text, exponent);
    QString plain;
    // Only a number with an exponent needs rewriting; others keep their digits as typed, including
    // zeros at the end.
    if (exponent && ReadPlainNumber(number, plain))
        return plain;
    if (number.isEmpty())
        return QStringLiteral("0");
    QString sign;
    if (number.front() == QLatin1Char('-'))
        sign = number.front();
    // The sign has to come off before the point is looked for at the front: "-.5" becomes ".5",
    // then "0.5", and gets its "-" back at the end. A "+" is dropped. At least one digit remains,
    // so front and back have a character to read.
    if (number.front() == QLatin1Char('-') || number.front() == QLatin1Char('+'))
        number.remove(0, 1);
    if (number.front() == QLatin1Char('.'))
        number.prepend(QLatin1Char('0'));
    if (number.back() == QLatin1Char('.'))
        number.chop(1);
    return sign + number;
}

bool NumberText::IsNumeric(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // The finite test keeps infinity and not-a-number from counting as numbers.
    return ok && std::isfinite(value);
}

long NumberText::ToLong(const QString &text)
{
    // Empty text is a type mismatch here, not 0 as in Val. A number that is too large, such as
    // "3000000000", passes this test and throws Overflow in the rounding.
    if (!IsNumeric(text))
        throw ProgramError(ErrorNumber::TypeMismatch);
    return RoundToLong(QLocale::c().toDouble(text.trimmed()));
}

long NumberText::RoundToLong(double value)
{
    // The limits are those of qint32 because the width of long differs between platforms.
    return static_cast<long>(
        roundChecked(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

int NumberText::RoundToInteger(double value)
{
    return static_cast<int>(
        roundChecked(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

bool NumberText::ReadPlainNumber(const QString &text, QString &plain)
{
    return DecimalText::Read(text, plain);
}

bool NumberText::ReadDecimal(const QString &text, double &value)
{
    QString plain;
    // On failure the caller's value is left untouched.
    if (!ReadPlainNumber(text, plain))
        return false;
    value = DecimalText::ToDouble(plain);
    return true;
}

bool NumberText::ReadBoundNumber(const QString &text, QVariant &number)
{
    QString plain;
    if (!ReadPlainNumber(text, plain))
        return false;
    bool whole = false;
    // The test runs on the plain form, so "1.5e3" binds as the whole number 1500. Decimals, and
    // whole numbers beyond 64 bits, stay text and lose no digits to a double.
    const qlonglong value = plain.toLongLong(&whole);
    number = whole ? QVariant(value) : QVariant(plain);
    return true;
}

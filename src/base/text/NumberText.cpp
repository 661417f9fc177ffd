#include "base/text/NumberText.h"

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
    const double r = std::nearbyint(value);
    if (!std::isfinite(r) || r < low || r > high)
        throw ProgramError(ErrorNumber::Overflow);
    return r;
}

} // namespace

double NumberText::Val(const QString &text)
{
    int i = 0;
    QString number;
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
    if (digits == 0)
        return 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        skipBlanks(text, j);
        if (j < text.size() && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            exponent += text.at(j++);
        if (takeDigits(text, j, exponent) > 0)
            number += exponent;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? value : 0;
}

bool NumberText::IsNumeric(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value);
}

long NumberText::ToLong(const QString &text)
{
    if (!IsNumeric(text))
        throw ProgramError(ErrorNumber::TypeMismatch);
    return RoundToLong(QLocale::c().toDouble(text.trimmed()));
}

long NumberText::RoundToLong(double value)
{
    return static_cast<long>(
        roundChecked(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

int NumberText::RoundToInteger(double value)
{
    return static_cast<int>(
        roundChecked(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

bool NumberText::ReadBoundNumber(const QString &text, QVariant &number)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qlonglong whole = c.toLongLong(trimmed, &ok);
    if (ok) {
        number = whole;
        return true;
    }
    const double value = c.toDouble(trimmed, &ok);
    if (ok && std::isfinite(value)) {
        number = value;
        return true;
    }
    return false;
}

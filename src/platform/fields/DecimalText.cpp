#include "platform/fields/DecimalText.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

bool DecimalText::Read(const QString &text, QString &plain)
{
    // Sign, digits with at most one point among them, and an exponent of at
    // most four digits (beyond every column's range either way).
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return false;
    QString digits = m.captured(2) + m.captured(3);
    // Where the point stands among the digits.
    qsizetype point = m.capturedLength(2) + m.captured(4).toInt();
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    digits.remove(0, lead);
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
    return (plain.startsWith(QLatin1Char('-')) ? -1.0 : 1.0) *
           (IntegerDigits(plain) > 0 ? std::numeric_limits<double>::infinity() : 0.0);
}

QString DecimalText::FromDouble(double value)
{
    QString plain;
    // The shortest form that reads back as the same double, its exponent
    // worked into the digits.
    if (!Read(QString::number(value, 'g', QLocale::FloatingPointShortest), plain))
        return QString::number(value);
    return plain;
}

QString DecimalText::FromValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return FromDouble(value.toDouble());
    QString plain;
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
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    qsizetype end = digits.size();
    while (end > lead && digits.at(end - 1) == QLatin1Char('0'))
        --end;
    return end - lead;
}

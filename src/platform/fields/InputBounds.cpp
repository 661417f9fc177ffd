#include "platform/fields/InputBounds.h"

#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldFormat.h"
#include "platform/fields/NumberFormatText.h"

#include <QDateTime>

bool InputBounds::NumberInBounds(double value, double minValue, double maxValue)
{
    return minValue >= maxValue || (value >= minValue && value <= maxValue);
}

QDate InputBounds::DateBound(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The month and the day of one digit or two; an ISO date may carry its
    // time of day.
    for (const char *form : {"yyyy-MM-dd", "MM/dd/yyyy", "M/d/yyyy"}) {
        const QDate day = QDate::fromString(t, QLatin1String(form));
        if (day.isValid())
            return day;
    }
    for (const char *form : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime when = QDateTime::fromString(t, QLatin1String(form));
        if (when.isValid())
            return when.date();
    }
    return {};
}

QString InputBounds::NumberRefusal(const QString &name, const FieldFormat &format, const QString &plain)
{
    if (!NumberInBounds(DecimalText::ToDouble(plain), format.MinValue(), format.MaxValue()))
        return name + " must be between " + DecimalText::FromDouble(format.MinValue()) + " and " +
               DecimalText::FromDouble(format.MaxValue()) + ".";
    const int decimals = NumberFormatText::Decimals(format.NumberFormat());
    if (decimals >= 0 && DecimalText::DecimalPlaces(plain) > decimals)
        return decimals == 0 ? name + " must be a whole number."
                             : name + " takes at most " + QString::number(decimals) + " decimal places.";
    return QString();
}

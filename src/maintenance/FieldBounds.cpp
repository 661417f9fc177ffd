#include "maintenance/FieldBounds.h"

#include "maintenance/ParcelUpdateValues.h"
#include "platform/fields/FieldDefinition.h"

#include <QDateTime>
#include <QLocale>

namespace {

QString nameOf(const FieldDefinition &field)
{
    return field.Caption().isEmpty() ? field.ColumnName() : field.Caption();
}

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

bool FieldBounds::NumberInBounds(double value, double minValue, double maxValue)
{
    return minValue >= maxValue || (value >= minValue && value <= maxValue);
}

QDate FieldBounds::DateBound(const QString &text)
{
    bool hasTime = false;
    return ParcelUpdateValues::ParseDate(text, QString(), hasTime).date();
}

bool FieldBounds::DateInBounds(const QDate &day, const QDate &earliest, const QDate &latest)
{
    return (!earliest.isValid() || day >= earliest) && (!latest.isValid() || day <= latest);
}

QString FieldBounds::NumberRefusal(const FieldDefinition &field, double value)
{
    const FieldFormat &format = field.Format();
    if (NumberInBounds(value, format.MinValue(), format.MaxValue()))
        return QString();
    return nameOf(field) + " must be between " + shortest(format.MinValue()) + " and " +
           shortest(format.MaxValue()) + ".";
}

QString FieldBounds::DateRefusal(const FieldDefinition &field, const QDate &day)
{
    const QDate earliest = DateBound(field.Format().MinDate());
    const QDate latest = DateBound(field.Format().MaxDate());
    if (DateInBounds(day, earliest, latest))
        return QString();
    const auto shown = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("any date");
    };
    return nameOf(field) + " must be a date between " + shown(earliest) + " and " + shown(latest) + ".";
}

QString FieldBounds::Refusal(const FieldDefinition &field, const QString &valueText)
{
    switch (field.Format().ControlKind()) {
    case FieldFormat::ControlNumber: {
        double number = 0;
        return ParcelUpdateValues::ParseNumber(valueText, number) ? NumberRefusal(field, number) : QString();
    }
    case FieldFormat::ControlDate: {
        bool hasTime = false;
        const QDateTime when = ParcelUpdateValues::ParseDate(valueText, field.Format().DateFormat(), hasTime);
        return when.isValid() ? DateRefusal(field, when.date()) : QString();
    }
    default:
        return QString();
    }
}

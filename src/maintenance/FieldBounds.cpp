#include "maintenance/FieldBounds.h"

#include "maintenance/ParcelUpdateValues.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/InputBounds.h"

#include <QDateTime>

namespace {

QString nameOf(const FieldDefinition &field)
{
    return field.Caption().isEmpty() ? field.ColumnName() : field.Caption();
}

} // namespace

bool FieldBounds::DateInBounds(const QDate &day, const QDate &earliest, const QDate &latest)
{
    return (!earliest.isValid() || day >= earliest) && (!latest.isValid() || day <= latest);
}

QString FieldBounds::NumberRefusal(const FieldDefinition &field, const QString &plain)
{
    return InputBounds::NumberRefusal(nameOf(field), field.Format(), plain);
}

QString FieldBounds::DateRefusal(const FieldDefinition &field, const QDate &day)
{
    const QDate earliest = InputBounds::DateBound(field.Format().MinDate());
    const QDate latest = InputBounds::DateBound(field.Format().MaxDate());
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
        QString plain;
        return ParcelUpdateValues::ParseNumber(valueText, plain) ? NumberRefusal(field, plain) : QString();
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

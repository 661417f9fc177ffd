/*
 * Checks numbers and dates against the bounds in a field's format and gives the refusal message
 * for those outside. Refusal parses a shown text by the field's control kind and passes the result
 * to NumberRefusal or DateRefusal, which leave the check and wording to InputBounds.
 */
#include "maintenance/FieldBounds.h"

#include "maintenance/ShownValueReader.h"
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
    // An invalid bound sets no limit on its side, and the bounds themselves are allowed: with 5
    // May as earliest, 5 May passes and 4 May does not.
    return (!earliest.isValid() || day >= earliest) && (!latest.isValid() || day <= latest);
}

QString FieldBounds::NumberRefusal(const FieldDefinition &field, const QString &plain)
{
    return InputBounds::NumberRefusal(nameOf(field), field.Format(), plain);
}

QString FieldBounds::DateRefusal(const FieldDefinition &field, const QDate &day)
{
    return InputBounds::DateRefusal(nameOf(field), field.Format(), day);
}

QString FieldBounds::Refusal(const FieldDefinition &field, const QString &valueText)
{
    switch (field.Format().ControlKind()) {
    case FieldFormat::ControlNumber: {
        QString plain;
        return ShownValueReader::ParseNumber(valueText, plain) ? NumberRefusal(field, plain) : QString();
    }
    case FieldFormat::ControlDate: {
        bool hasTime = false;
        const QDateTime when = ShownValueReader::ParseDate(valueText, field.Format().DateFormat(), hasTime);
        return when.isValid() ? DateRefusal(field, when.date()) : QString();
    }
    default:
        return QString();
    }
}

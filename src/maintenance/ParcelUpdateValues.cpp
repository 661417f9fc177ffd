#include "maintenance/ParcelUpdateValues.h"

#include "base/sql/ColumnLimits.h"
#include "maintenance/FieldBounds.h"
#include "maintenance/ShownValueReader.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/modSQL.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/AdoType.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/DateText.h"

#include <QDateTime>
#include <QLocale>

namespace {

// The value to bind for a number the column holds: a whole-number column
// takes it as a 64-bit whole number (its plain decimals past that range),
// any other column as the plain decimals, which the database reads exactly;
// but SQLite, which keeps reals and decimals as doubles, reads a text to a
// double not always to the nearest one, so there the nearest double of the
// digits typed is bound (directly and through its ODBC driver alike).
QVariant boundNumber(const FieldDefinition &field, const QString &plain)
{
    bool whole = false;
    const qlonglong number = plain.toLongLong(&whole);
    if (whole && ColumnLimits::IsWholeNumberType(field.AdoType()))
        return number;
    if (ColumnLimits::KeptAsDouble(field, plain))
        return DecimalText::ToDouble(plain);
    return plain;
}

bool keepsTimeOfDay(const FieldDefinition &field)
{
    return field.AdoType() != AdoType::DBDate;
}

ParcelUpdateValues::Typed nullOrNothing(const FieldDefinition &field)
{
    if (field.AllowsNull())
        return {ParcelUpdateValues::Outcome::Null, QVariant()};
    return {};
}

} // namespace

ParcelUpdateValues::Typed ParcelUpdateValues::TypedValue(const FieldDefinition &field,
                                                         const QString &valueText)
{
    switch (field.DataKind()) {
    case FieldDefinition::Numeric: {
        QString plain;
        if (valueText == NullText || !ShownValueReader::ParseNumber(valueText, plain))
            return nullOrNothing(field);
        // The one rule of what the column holds, the same the refusal gives.
        if (!ColumnLimits::NumberRefusal(field, plain).isEmpty())
            return {};
        return {Outcome::Value, boundNumber(field, plain)};
    }
    case FieldDefinition::DateTime: {
        bool hasTime = false;
        const QDateTime when = ShownValueReader::ParseDate(valueText, field.Format().DateFormat(), hasTime);
        if (!when.isValid())
            return nullOrNothing(field);
        if (!keepsTimeOfDay(field))
            return {Outcome::Value, when.date().toString(QStringLiteral("yyyy-MM-dd"))};
        return {Outcome::Value, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    }
    case FieldDefinition::Text:
        if (valueText == NullText)
            return nullOrNothing(field);
        return {Outcome::Value, valueText};
    default:
        return {};
    }
}

QString ParcelUpdateValues::Refusal(const FieldDefinition &field, const QString &valueText)
{
    // What the column cannot hold first, then what the field's input does
    // not accept.
    const QString refusal = columnRefusal(field, valueText);
    if (!refusal.isEmpty() || valueText == NullText)
        return refusal;
    return FieldBounds::Refusal(field, valueText);
}

QString ParcelUpdateValues::columnRefusal(const FieldDefinition &field, const QString &valueText)
{
    const QString name = field.Caption().isEmpty() ? field.ColumnName() : field.Caption();
    const int kind = field.DataKind();
    if (kind != FieldDefinition::Numeric && kind != FieldDefinition::DateTime &&
        kind != FieldDefinition::Text)
        return QString();
    const bool noValue =
        valueText == NullText || (kind != FieldDefinition::Text && valueText.trimmed().isEmpty());
    if (noValue)
        return field.AllowsNull() ? QString() : name + " requires a value.";
    if (kind == FieldDefinition::Numeric) {
        QString plain;
        if (!ShownValueReader::ParseNumber(valueText, plain))
            return name + " must be a number, such as 1250.5.";
        return ColumnLimits::NumberRefusal(field, plain);
    }
    if (kind == FieldDefinition::DateTime) {
        bool hasTime = false;
        const QDateTime when = ShownValueReader::ParseDate(valueText, field.Format().DateFormat(), hasTime);
        if (!when.isValid())
            return name + " must be a date in the form " +
                   (field.Format().DateFormat().trimmed().isEmpty() ? DateText::ShownForm()
                                                                    : field.Format().DateFormat().trimmed()) +
                   ".";
        return ColumnLimits::DateRefusal(field, when.date());
    }
    return ColumnLimits::TextRefusal(field, valueText);
}

void ParcelUpdateValues::BuildSqlUpdateFieldsList(const ProgramState &state, const FieldDefinition &field,
                                                  const QString &valueText, QString &setList,
                                                  QVariantList &values)
{
    const Typed typed = TypedValue(field, valueText);
    if (typed.outcome == Outcome::Nothing)
        return;
    const QString assignment =
        QLatin1Char(',') + ProjectSql(state).Quoted(field.ColumnName()) + QLatin1Char('=');
    if (typed.outcome == Outcome::Null) {
        setList += assignment + QLatin1String("NULL");
        return;
    }
    setList += assignment + QLatin1Char('?');
    values << typed.value;
}

QString ParcelUpdateValues::GetModDateSqlValue(const ProgramState &state)
{
    return modSQL::GetModDateSqlValue(state);
}

#include "taskedit/grid/CtTypedCell.h"

#include "platform/fields/DateText.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldFormat.h"
#include "platform/fields/InputBounds.h"
#include "platform/fields/NumberFormatText.h"
#include "base/sql/ColumnLimits.h"
#include "base/text/NumberText.h"
#include "base/text/TaskVocabulary.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace {

bool isNumber(const FieldDefinition &field)
{
    return field.Format().ControlKind() == FieldFormat::ControlNumber ||
           field.DataKind() == FieldDefinition::Numeric;
}

bool isDate(const FieldDefinition &field)
{
    return field.Format().ControlKind() == FieldFormat::ControlDate ||
           field.DataKind() == FieldDefinition::DateTime;
}

// The program's one reading of a date, as every date input and the
// maintenance pages read it: the field's own form first (ISO first for a
// field without one), then the other forms it knows.
QDate readDay(const QString &text, const QString &format)
{
    return DateText::ReadForField(text, format).date();
}

CtTypedCell::Reading refused(const QString &message)
{
    return {false, QString(), message};
}

} // namespace

bool CtTypedCell::IsTyped(const FieldDefinition &field)
{
    return isNumber(field) || isDate(field);
}

CtTypedCell::Reading CtTypedCell::Read(const FieldDefinition &field, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(NullText, Qt::CaseInsensitive) == 0) {
        if (!field.AllowsNull())
            return refused(field.Caption() + " requires a value.");
        return {true, QString(NullText), QString()};
    }
    if (isNumber(field))
        return readNumber(field, t);
    if (isDate(field))
        return readDate(field, t);
    return {true, text, QString()};
}

QString CtTypedCell::EditText(const FieldDefinition &field, const QString &cell)
{
    const QString t = cell.trimmed();
    if (t.isEmpty() || t.compare(NullText, Qt::CaseInsensitive) == 0)
        return {};
    if (isNumber(field))
        return numberEditText(field.Format().NumberFormat(), t);
    if (isDate(field))
        return dateEditText(field.Format().DateFormat(), t);
    return cell;
}

QString CtTypedCell::numberEditText(const QString &format, const QString &cell)
{
    return NumberFormatText::EditText(format, cell);
}

QString CtTypedCell::dateEditText(const QString &format, const QString &cell)
{
    // As the field's inputs show it: its own form, the window's where it
    // has none.
    const QDate day = readDay(cell, format);
    return day.isValid() ? InputBounds::DateShown(day, format) : cell;
}

CtTypedCell::Reading CtTypedCell::readNumber(const FieldDefinition &field, const QString &text)
{
    // Read in the one form the cell shows, whatever the clerk's locale:
    // "1,234" is refused, never read as a thousand and more where it meant 1.234.
    QString plain;
    if (!NumberText::ReadPlainNumber(text, plain))
        return refused(field.Caption() + " must be a number, such as 1250.5.");
    // The field's bounds and decimals, the rule the maintenance pages keep.
    if (const QString refusal = InputBounds::NumberRefusal(field.Caption(), field.Format(), plain);
        !refusal.isEmpty())
        return refused(refusal);
    // The column itself: its digits, decimals or whole-number range.
    if (const QString refusal = ColumnLimits::NumberRefusal(field, plain); !refusal.isEmpty())
        return refused(refusal);
    // Every digit typed, in the plain form the commit writes.
    return {true, plain, QString()};
}

CtTypedCell::Reading CtTypedCell::readDate(const FieldDefinition &field, const QString &text)
{
    const FieldFormat &format = field.Format();
    const QDate day = readDay(text, format.DateFormat());
    const QString shown =
        format.DateFormat().trimmed().isEmpty() ? DateText::ShownForm() : format.DateFormat().trimmed();
    if (!day.isValid())
        return refused(field.Caption() + " must be a date in the form " + shown + ".");
    // The field's bounds, the rule the maintenance pages keep.
    if (const QString refusal = InputBounds::DateRefusal(field.Caption(), format, day); !refusal.isEmpty())
        return refused(refusal);
    if (const QString refusal = ColumnLimits::DateRefusal(field, day); !refusal.isEmpty())
        return refused(refusal);
    return {true, day.toString("yyyy-MM-dd"), QString()};
}

/*
 * Sorts a database field into a kind and works out, from that kind and a Null rule, what an edited
 * cell may store. Checked tests the text through IsNumber and IsDate and hands back the entry, a
 * Null, a zero or the old value. The functions keep no state between calls.
 */
#include "outside/LinkedViewFields.h"

#include "base/text/NumberText.h"
#include "platform/fields/DateText.h"
#include "platform/system/RegionalDate.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace LinkedViewFields {

Kind KindOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return Kind::Numeric;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return Kind::Date;
    case QMetaType::QByteArray:
        return Kind::Binary;
    default:
        return Kind::Other;
    }
}

bool Sortable(const QSqlField &field)
{
    // Qt gives a negative length when the driver does not know it, so such a field passes the size
    // test.
    return KindOf(field) != Kind::Binary && field.length() < 32767;
}

bool AcceptsNull(const QSqlField &field)
{
    // A field whose status is unknown counts as accepting Null; just an explicit Required refuses
    // it.
    return field.requiredStatus() != QSqlField::Required;
}

bool IsNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    QVariant number;
    return NumberText::ReadBoundNumber(t, number);
}

bool IsDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    return ReadDate(t).isValid();
}

QDateTime ReadDate(const QString &text, bool *hasTime)
{
    // As the view shows its dates, the window's one form first.
    return DateText::ReadShown(text, hasTime);
}

QVariant Checked(Kind kind, bool acceptsNull, const QVariant &entry, const QVariant &oldValue)
{
    if (entry.isNull())
        return acceptsNull ? entry : oldValue;
    const QString text = entry.toString();
    switch (kind) {
    case Kind::Numeric:
        // Blank text is caught before IsNumber, which calls it no number and would bring the old
        // value back. So "  " in a field that refuses Null is written as 0.
        if (text.trimmed().isEmpty())
            return acceptsNull ? QVariant() : QVariant(0);
        return IsNumber(text) ? entry : oldValue;
    case Kind::Date:
        if (text.trimmed().isEmpty())
            return acceptsNull ? QVariant() : oldValue;
        return IsDate(text) ? entry : oldValue;
    default:
        return entry;
    }
}

} // namespace LinkedViewFields

/*
 * Judges typed numbers and dates against a field's format and words the refusals. Date bounds are
 * kept as text and parsed on each check by DateBound, where an invalid date stands for no bound.
 * The refusal methods return an empty string for accepted input, and write dates through DateShown
 * so that a bound appears in a form the input can read back.
 */
#include "platform/fields/InputBounds.h"

#include "platform/fields/DateText.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/FieldFormat.h"
#include "platform/fields/NumberFormatText.h"
#include "platform/system/RegionalDate.h"

#include <QDateTime>

bool InputBounds::NumberInBounds(double value, double minValue, double maxValue)
{
    // Both ends are included: 1 to 10 takes 10 and refuses 10.5. The default pair 0 and 0 limits
    // nothing, and neither does 5 and 5.
    return minValue >= maxValue || (value >= minValue && value <= maxValue);
}

QDate InputBounds::DateBound(const QString &text, const QString &fieldForm)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // The field's own form first, as its input reads what is typed.
    if (!fieldForm.trimmed().isEmpty())
        if (const QDate day = DateText::ReadInForm(t, fieldForm); day.isValid())
            return day;
    // The month and the day of one digit or two; an ISO date may carry its
    // time of day.
    for (const char *form : {"yyyy-MM-dd", "MM/dd/yyyy", "M/d/yyyy"}) {
        // The whole text must match the form, so "2020-03-04 10:00" fails here and is left to the
        // forms with a time. "03/04/2020" gives March 4 unless the field's own form has already
        // read it.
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

QStringList InputBounds::UnreadableDateBounds(const FieldFormat &format)
{
    QStringList unreadable;
    // A blank bound also gives an invalid date but means no bound, so it is ruled out before
    // parsing.
    const auto check = [&](const char *key, const QString &bound) {
        if (!bound.trimmed().isEmpty() && !DateBound(bound, format.DateFormat()).isValid())
            unreadable << QLatin1String(key) + " \"" + bound + "\"";
    };
    check("MinDate", format.MinDate());
    check("MaxDate", format.MaxDate());
    return unreadable;
}

QString InputBounds::DateShown(const QDate &day, const QString &fieldForm)
{
    // Midnight is filled in, so a form that writes a time of day shows it as zero.
    return DateShown(QDateTime(day, QTime(0, 0)), fieldForm);
}

QString InputBounds::DateShown(const QDateTime &when, const QString &fieldForm)
{
    // The field's own form; where its two-digit year cannot name the date
    // (a year before 1950), the same form with the year written whole, so
    // that the text typed back is read in the field's order.
    const QString form = fieldForm.trimmed();
    // Each form is tested by reading its own output back. With "dd.MM.yy", 5 March 1930 becomes
    // "05.03.30", which does not read back as 1930, so "05.03.1930" is tried next.
    for (const QString &written : {form, DateText::WholeYear(form)}) {
        if (written.isEmpty())
            continue;
        const QString shown = when.toString(written);
        if (DateText::ReadInForm(shown, written) == when.date())
            return shown;
    }
    // Reached when the field has no form, or when neither text reads back as the same day.
    return RegionalDate::Text(when.date());
}

QString InputBounds::DateRefusal(const QString &name, const FieldFormat &format, const QDate &day)
{
    const QDate earliest = DateBound(format.MinDate(), format.DateFormat());
    const QDate latest = DateBound(format.MaxDate(), format.DateFormat());
    // Each side is open when its bound is invalid, and the bound days themselves are accepted.
    if ((!earliest.isValid() || day >= earliest) && (!latest.isValid() || day <= latest))
        return QString();
    // An open side still needs words in the message: with only a MinDate it ends in "and any
    // date."
    const auto shown = [&format](const QDate &d) {
        return d.isValid() ? DateShown(d, format.DateFormat()) : QStringLiteral("any date");
    };
    return name + " must be a date between " + shown(earliest) + " and " + shown(latest) + ".";
}

QString InputBounds::NumberRefusal(const QString &name, const FieldFormat &format, const QString &plain)
{
    if (!NumberInBounds(DecimalText::ToDouble(plain), format.MinValue(), format.MaxValue()))
        return name + " must be between " + DecimalText::FromDouble(format.MinValue()) + " and " +
               DecimalText::FromDouble(format.MaxValue()) + ".";
    // The range is judged first, so a number that breaks both rules gets the range message. A
    // format of "0.00" gives 2 here: 1.25 passes and 1.255 is refused.
    const int decimals = NumberFormatText::Decimals(format.NumberFormat());
    if (decimals >= 0 && DecimalText::DecimalPlaces(plain) > decimals)
        return decimals == 0 ? name + " must be a whole number."
                             : name + " takes at most " + QString::number(decimals) + " decimal places.";
    return QString();
}

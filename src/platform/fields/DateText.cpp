#include "platform/fields/DateText.h"

#include "platform/system/RegionalDate.h"

#include <QLocale>
#include <QStringList>

namespace {

// Whether a form writes its month or day as a name.
bool namesParts(const QString &form)
{
    return form.contains(QLatin1String("MMM")) || form.contains(QLatin1String("ddd"));
}

// The form's separators between its parts.
QString separatorsOf(const QString &form)
{
    QString out;
    for (const QChar c : form)
        if (!c.isLetter() && !c.isSpace() && !out.contains(c))
            out += c;
    return out;
}

QDate fromForm(const QString &text, const QString &form)
{
    const QDate date = QDate::fromString(text, form);
    if (date.isValid() || namesParts(form))
        return date;
    // "M" and "d" read one digit or two.
    QString loose = form;
    loose.replace(QLatin1String("MM"), QLatin1String("M")).replace(QLatin1String("dd"), QLatin1String("d"));
    return QDate::fromString(text, loose);
}

// The form with its year written out in four digits.
QString fullYear(const QString &form)
{
    if (form.contains(QLatin1String("yyyy")))
        return form;
    return QString(form).replace(QLatin1String("yy"), QLatin1String("yyyy"));
}

} // namespace

QString DateText::ProgramForm()
{
    return QStringLiteral("MM/dd/yyyy");
}

QDateTime DateText::ReadForField(const QString &text, const QString &fieldForm, bool *hasTime)
{
    return Read(text, fieldForm.trimmed().isEmpty() ? QStringLiteral("yyyy-MM-dd") : fieldForm, hasTime);
}

QDate DateText::inCentury(const QDate &date, const QString &form)
{
    if (date.isValid() && !form.contains(QLatin1String("yyy")) && date.year() < 1950)
        return date.addYears(100);
    return date;
}

QDate DateText::ReadInForm(const QString &text, const QString &form)
{
    const QString t = text.trimmed();
    const QString f = form.trimmed();
    if (t.isEmpty() || f.isEmpty())
        return {};
    QDate date = fromForm(t, f);
    const QString separators = separatorsOf(f);
    if (!date.isValid() && separators.size() == 1 && !namesParts(f)) {
        // The same parts between a slash or a dash: "03-04-2025" as
        // "03/04/2025". A dotted text is the dotted forms' (de_DE's).
        for (const QChar other : {QChar(u'/'), QChar(u'-')}) {
            if (date.isValid() || other == separators.at(0) || !t.contains(other))
                continue;
            date = fromForm(t, QString(f).replace(separators.at(0), other));
        }
        // The parts' digits run together: "02292024".
        if (!date.isValid() && t.size() == QString(f).remove(separators.at(0)).size())
            date = QDate::fromString(t, QString(f).remove(separators.at(0)));
    }
    return inCentury(date, f);
}

QDateTime DateText::Read(const QString &text, const QString &form, bool *hasTime)
{
    if (hasTime)
        *hasTime = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (const QDate day = ReadInForm(t, form.trimmed().isEmpty() ? ProgramForm() : form); day.isValid())
        return QDateTime(day, QTime(0, 0));
    const QLocale locale;
    const QString shortForm = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTimed = locale.dateTimeFormat(QLocale::ShortFormat);
    // Forms of fixed digits first, read alike in every locale, then the
    // locale's own.
    const QStringList fixedForms{
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),     QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
        QStringLiteral("yyyy-MM-dd HH:mm"),        QStringLiteral("yyyy-MM-ddTHH:mm"),
        QStringLiteral("M/d/yyyy h:mm:ss AP"),     QStringLiteral("M/d/yyyy h:mm AP"),
        QStringLiteral("M/d/yyyy H:mm:ss"),        QStringLiteral("M/d/yyyy H:mm")};
    const QStringList localForms{RegionalDate::ShortForm() + QLatin1Char(' ') + RegionalDate::TimeForm(),
                                 shortTimed, fullYear(shortTimed),
                                 locale.dateTimeFormat(QLocale::LongFormat)};
    for (const QStringList *forms : {&fixedForms, &localForms}) {
        for (const QString &f : *forms) {
            QDateTime when = forms == &fixedForms ? QDateTime::fromString(t, f) : locale.toDateTime(t, f);
            if (!when.isValid())
                continue;
            when.setDate(inCentury(when.date(), f));
            if (hasTime)
                *hasTime = true;
            return when;
        }
    }
    // The locale's forms before the program's, so that "05/03/2024" in a
    // field of ISO dates is the 5th of March under fr_FR.
    const QStringList dateForms{QStringLiteral("yyyy-MM-dd"), shortForm, fullYear(shortForm),
                                locale.dateFormat(QLocale::LongFormat), ProgramForm()};
    for (const QString &f : dateForms) {
        // Only the form asked for reads other separators and digits run
        // together: "3/4/25" is no date of the form "dd.MM.yy".
        const QDate day = inCentury(namesParts(f) ? locale.toDate(t, f) : fromForm(t, f), f);
        if (day.isValid())
            return QDateTime(day, QTime(0, 0));
    }
    return {};
}

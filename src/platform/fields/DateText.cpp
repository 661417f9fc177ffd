#include "platform/fields/DateText.h"

#include "platform/system/RegionalDate.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Whether a form writes its month or day as a name.
bool namesParts(const QString &form)
{
    return form.contains(QLatin1String("MMM")) || form.contains(QLatin1String("ddd"));
}

// The text with the locales' narrow and non-breaking spaces as plain ones,
// so that what a clerk types with the space bar reads as what is shown.
QString plainSpaces(const QString &text)
{
    QString out = text;
    out.replace(QChar(0x202f), QLatin1Char(' ')).replace(QChar(0x00a0), QLatin1Char(' '));
    return out.trimmed();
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

// One part of a form of numbers: a day, month or year field ("d", "dd",
// "M", "MM", "yy", "yyyy") or the text between two of them.
struct FormPart {
    QChar field;
    int width = 0;
    QString between;
};

// The parts of a form that writes its date in numbers only; empty for any
// other form (names of months or days, a time, quoted text).
QList<FormPart> numberParts(const QString &form)
{
    QList<FormPart> parts;
    int days = 0, months = 0, years = 0;
    for (qsizetype i = 0; i < form.size();) {
        const QChar c = form.at(i);
        if (c.isLetter()) {
            qsizetype j = i;
            while (j < form.size() && form.at(j) == c)
                ++j;
            const int width = int(j - i);
            const bool day = c == QLatin1Char('d') && width <= 2;
            const bool month = c == QLatin1Char('M') && width <= 2;
            const bool year = c == QLatin1Char('y') && (width == 2 || width == 4);
            if (!day && !month && !year)
                return {};
            days += day;
            months += month;
            years += year;
            parts.append({c, width, QString()});
            i = j;
            continue;
        }
        if (c == QLatin1Char('\''))
            return {};
        if (parts.isEmpty() || !parts.last().field.isNull())
            parts.append({QChar(), 0, QString()});
        parts.last().between += c;
        ++i;
    }
    if (days != 1 || months != 1 || years != 1)
        return {};
    return parts;
}

// A year read from two digits: this century up to 2049, the last one from
// 1950 on.
int fullYear(int year, int width)
{
    if (width != 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

// How a text is matched against a form of numbers.
struct Matching {
    // Month and day of one digit or two whatever the form writes.
    bool loose = true;
    // Separators read in place of the form's own, besides them.
    QString otherSeparators;
    // Whether a time of day may follow the date.
    bool timeAfter = false;
};

// The date a text names in a form of numbers (and the text after it, where a
// time may follow); invalid when it names none.
QDate readNumbers(const QString &text, const QList<FormPart> &parts, const Matching &how,
                  QString *after = nullptr)
{
    QString pattern = QStringLiteral("^");
    for (const FormPart &p : parts) {
        if (p.field.isNull()) {
            for (const QChar c : p.between) {
                if (c.isSpace())
                    pattern += QStringLiteral("\\s+");
                else if (how.otherSeparators.isEmpty())
                    pattern += QRegularExpression::escape(QString(c));
                else
                    pattern += u'[' + QRegularExpression::escape(QString(c) + how.otherSeparators) + u']';
            }
            continue;
        }
        if (p.field == QLatin1Char('y'))
            pattern += p.width == 4 ? QStringLiteral("(\\d{4})") : QStringLiteral("(\\d{2})");
        else
            pattern += how.loose || p.width == 1 ? QStringLiteral("(\\d{1,2})") : QStringLiteral("(\\d{2})");
    }
    if (how.timeAfter)
        pattern += QStringLiteral("(?:(?:\\s+|T)(\\S.*))?");
    pattern += u'$';
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    if (!match.hasMatch())
        return {};
    int year = 0, month = 0, day = 0, group = 0;
    for (const FormPart &p : parts) {
        if (p.field.isNull())
            continue;
        const int value = match.captured(++group).toInt();
        if (p.field == QLatin1Char('y'))
            year = fullYear(value, p.width);
        else if (p.field == QLatin1Char('M'))
            month = value;
        else
            day = value;
    }
    if (after)
        *after = how.timeAfter ? match.captured(group + 1) : QString();
    return QDate(year, month, day);
}

// The same parts with nothing between them: "02292024" in "MM/dd/yyyy".
QList<FormPart> runTogether(const QList<FormPart> &parts)
{
    QList<FormPart> out;
    for (const FormPart &p : parts)
        if (!p.field.isNull())
            out.append(p);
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

// The date and time a text names in a form of numbers read as `how` says;
// invalid when the text names none or what follows the date is no time.
QDateTime readWithTime(const QString &text, const QList<FormPart> &parts, const Matching &how, bool *hasTime)
{
    QString after;
    const QDate day = readNumbers(text, parts, how, &after);
    if (!day.isValid())
        return {};
    if (after.isEmpty())
        return QDateTime(day, QTime(0, 0));
    const QTime time = DateText::ReadTime(after);
    if (!time.isValid())
        return {};
    if (hasTime)
        *hasTime = true;
    return QDateTime(day, time);
}

QString isoForm()
{
    return QStringLiteral("yyyy-MM-dd");
}

// The order of a form's day, month and year ("dMy"), what is quoted left out.
QString partOrder(const QString &form)
{
    QString order;
    bool quoted = false;
    for (const QChar c : form) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && QStringLiteral("dMy").contains(c) && !order.contains(c))
            order += c;
    }
    return order;
}

// The form with its year in two digits where it writes four, and the other
// way round; empty for a form without a year.
QString otherYear(const QString &form)
{
    if (form.contains(QLatin1String("yyyy")))
        return QString(form).replace(QLatin1String("yyyy"), QLatin1String("yy"));
    const QString whole = DateText::WholeYear(form);
    return whole == form ? QString() : whole;
}

// The date (and time) a text names in a form, invalid when none.
QDateTime readInOrder(const QString &text, const QString &form, bool *hasTime)
{
    if (form.isEmpty())
        return {};
    // A form of numbers, its separators read alike, with a time of day or
    // without.
    if (const QList<FormPart> parts = numberParts(form); !parts.isEmpty()) {
        const Matching how{true, separatorsOf(form).size() == 1 ? QStringLiteral("/-") : QString(), true};
        if (const QDateTime when = readWithTime(text, parts, how, hasTime); when.isValid())
            return when;
    }
    const QDate day = DateText::ReadInForm(text, form);
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
}

} // namespace

QString DateText::ProgramForm()
{
    return QStringLiteral("MM/dd/yyyy");
}

QString DateText::WholeYear(const QString &form)
{
    if (form.contains(QLatin1String("yyyy")) || !form.contains(QLatin1String("yy")))
        return form;
    return QString(form).replace(QLatin1String("yy"), QLatin1String("yyyy"));
}

QString DateText::ShownForm()
{
    return RegionalDate::ShortForm();
}

QDateTime DateText::ReadForField(const QString &text, const QString &fieldForm, bool *hasTime)
{
    const QString form = fieldForm.trimmed();
    if (form.isEmpty())
        return ReadShown(text, hasTime);
    if (hasTime)
        *hasTime = false;
    const QString t = plainSpaces(text);
    if (t.isEmpty())
        return {};
    // The field's own order, its year written whole or in two digits alike.
    for (const QString &inOrder : {form, otherYear(form)})
        if (const QDateTime when = readInOrder(t, inOrder, hasTime); when.isValid())
            return when;
    // The window's forms where they keep the field's order; ISO, whose year
    // comes first, in any field.
    if (partOrder(form) == partOrder(ShownForm()))
        return ReadShown(t, hasTime);
    return readWithTime(t, numberParts(isoForm()), Matching{false, QString(), true}, hasTime);
}

QDate DateText::inCentury(const QDate &date, const QString &form)
{
    if (date.isValid() && !form.contains(QLatin1String("yyy")) && date.year() < 1950)
        return date.addYears(100);
    return date;
}

QDate DateText::ReadInForm(const QString &text, const QString &form)
{
    const QString t = plainSpaces(text);
    const QString f = form.trimmed();
    if (t.isEmpty() || f.isEmpty())
        return {};
    const QList<FormPart> parts = numberParts(f);
    if (parts.isEmpty())
        return inCentury(fromForm(t, f), f);
    // The same parts between a slash or a dash: "03-04-2025" as
    // "03/04/2025". A dotted text is the dotted forms' (de_DE's).
    const QString separators = separatorsOf(f);
    Matching how;
    if (separators.size() == 1)
        how.otherSeparators = QStringLiteral("/-");
    if (const QDate date = readNumbers(t, parts, how); date.isValid() || separators.size() != 1)
        return date;
    // The parts' digits run together: "02292024".
    return readNumbers(t, runTogether(parts), Matching{false, QString(), false});
}

QTime DateText::ReadTime(const QString &text)
{
    const QString t = plainSpaces(text);
    if (t.isEmpty())
        return {};
    // Hours and minutes, with seconds and their fraction where given.
    static const QRegularExpression hours24(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?$"));
    static const QRegularExpression hours12(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp])\\.?\\s*[Mm]\\.?$"));
    if (const QRegularExpressionMatch m = hours24.match(t); m.hasMatch()) {
        const int msec = m.captured(4).isEmpty() ? 0 : m.captured(4).left(3).leftJustified(3, u'0').toInt();
        return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), msec);
    }
    if (const QRegularExpressionMatch m = hours12.match(t); m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        if (hour < 1 || hour > 12)
            return {};
        const bool pm = m.captured(4).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        return QTime(hour % 12 + (pm ? 12 : 0), m.captured(2).toInt(), m.captured(3).toInt());
    }
    // The locale's own forms ("14.05" under fi_FI).
    const QLocale locale;
    for (const QString &form : {RegionalDate::TimeForm(), locale.timeFormat(QLocale::ShortFormat),
                                locale.timeFormat(QLocale::LongFormat)}) {
        if (const QTime time = locale.toTime(t, plainSpaces(form)); time.isValid())
            return time;
    }
    return {};
}

QDateTime DateText::Read(const QString &text, const QString &form, bool *hasTime)
{
    if (hasTime)
        *hasTime = false;
    const QString t = plainSpaces(text);
    if (t.isEmpty())
        return {};
    if (!form.trimmed().isEmpty())
        if (const QDate day = ReadInForm(t, form); day.isValid())
            return QDateTime(day, QTime(0, 0));
    return ReadShown(t, hasTime);
}

QDateTime DateText::ReadShown(const QString &text, bool *hasTime)
{
    if (hasTime)
        *hasTime = false;
    const QString t = plainSpaces(text);
    if (t.isEmpty())
        return {};
    const QLocale locale;
    const QString shown = ShownForm();
    // The form shown with a two-digit year, as a clerk of the locale may
    // type it ("05.03.24", "05/03/24"); not under C, whose program form
    // takes its year whole.
    const QString shortYear = locale.language() == QLocale::C
                                  ? shown
                                  : QString(shown).replace(QLatin1String("yyyy"), QLatin1String("yy"));
    const bool dayFirst = RegionalDate::DayFirst();
    struct Candidate {
        QString form;
        Matching how;
    };
    const Candidate candidates[] = {
        // The form shown, its separators read alike.
        {shown, {true, separatorsOf(shown).size() == 1 ? QStringLiteral("/-") : QString(), true}},
        // A two-digit year, with the form's own separators only.
        {shortYear, {true, QString(), true}},
        {isoForm(), {false, QString(), true}},
        // A slashed date in the locale's order of day and month.
        {dayFirst ? QStringLiteral("d/M/yyyy") : QStringLiteral("M/d/yyyy"),
         {true, QStringLiteral("-"), true}},
    };
    for (const Candidate &c : candidates) {
        const QList<FormPart> parts = numberParts(c.form);
        if (parts.isEmpty()) {
            // A locale whose short form names its months.
            if (const QDate day = inCentury(locale.toDate(t, c.form), c.form); day.isValid())
                return QDateTime(day, QTime(0, 0));
            continue;
        }
        if (const QDateTime when = readWithTime(t, parts, c.how, hasTime); when.isValid())
            return when;
    }
    // The form shown with its digits run together: "05032026" under fr_FR.
    if (const QList<FormPart> parts = numberParts(shown); !parts.isEmpty() && separatorsOf(shown).size() == 1)
        if (const QDate day = readNumbers(t, runTogether(parts), Matching{false, QString(), false});
            day.isValid())
            return QDateTime(day, QTime(0, 0));
    // The locale's own digits and marks (Arabic digits, say), read by the
    // locale: the form shown, with its time or without.
    if (const QDateTime when = locale.toDateTime(t, shown + QLatin1Char(' ') + RegionalDate::TimeForm());
        when.isValid()) {
        if (hasTime)
            *hasTime = true;
        return when;
    }
    if (const QDate day = locale.toDate(t, shown); day.isValid())
        return QDateTime(day, QTime(0, 0));
    // The locale's own short and long forms as Qt writes them ("5 Jan 2020
    // 08:30" under C), as a setting may hold a date.
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QString timed = locale.dateTimeFormat(type);
        if (QDateTime when = locale.toDateTime(t, plainSpaces(timed)); when.isValid()) {
            when.setDate(inCentury(when.date(), timed));
            if (hasTime)
                *hasTime = true;
            return when;
        }
        const QString form = locale.dateFormat(type);
        if (const QDate day = inCentury(locale.toDate(t, plainSpaces(form)), form); day.isValid())
            return QDateTime(day, QTime(0, 0));
    }
    return {};
}

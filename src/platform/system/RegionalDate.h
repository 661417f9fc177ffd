#pragma once

// The one form the window shows a date in (grids, date inputs, lists, tree
// nodes, linked views, reports; DateText reads it back): the locale's short date form with its year written
// out in four digits ("16.12.2026" under de_DE, "12/16/26" never), so that no date the clerk reads leaves its
// century to be guessed; under the C locale the program's own "MM/dd/yyyy". A time of day shows with its
// seconds in every locale ("14:30:05" under de_DE, whose short time form has none). The locale is the default
// QLocale (the system's unless a test sets another).

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVariant>
#include <QString>

#include <algorithm>

namespace RegionalDate {

inline QString ShortForm()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QStringLiteral("MM/dd/yyyy");
    QString form = locale.dateFormat(QLocale::ShortFormat);
    if (!form.contains(QLatin1String("yyyy")))
        form.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return form;
}

// Whether the locale writes the day before the month ("dd.MM.yyyy",
// "dd/MM/yyyy"): a date typed with slashes is then read day first.
inline bool DayFirst()
{
    const QString form = ShortForm();
    const qsizetype day = form.indexOf(QLatin1Char('d'));
    const qsizetype month = form.indexOf(QLatin1Char('M'));
    return day >= 0 && month >= 0 && day < month;
}

// The locale's short time form with its seconds: the minutes' separator
// and "ss" put after the minutes where the form has no seconds.
inline QString TimeForm()
{
    QString form = QLocale().timeFormat(QLocale::ShortFormat);
    const qsizetype minutes = form.indexOf(QLatin1Char('m'));
    if (form.contains(QLatin1Char('s')) || minutes < 1)
        return form;
    qsizetype end = minutes;
    while (end < form.size() && form.at(end) == QLatin1Char('m'))
        ++end;
    const QChar separator = form.at(minutes - 1);
    return form.insert(end, QString(separator) + QLatin1String("ss"));
}

inline QString Text(const QDate &date)
{
    return QLocale().toString(date, ShortForm());
}

// A time of day.
inline QString Text(const QTime &time)
{
    return QLocale().toString(time, TimeForm());
}

// The date and its time of day.
inline QString Text(const QDateTime &when)
{
    return Text(when.date()) + QLatin1Char(' ') + Text(when.time());
}

// The date and time of the program's stored text of a date ("2024-03-05")
// or of a date and time ("2024-03-05 14:30:05", with a "T", with or without
// its seconds and their fraction); invalid for any other text.
inline QDateTime Stored(const QString &stored)
{
    if (stored.size() == 10) {
        const QDate date = QDate::fromString(stored, QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    if (stored.size() < 16 || (stored.at(10) != QLatin1Char(' ') && stored.at(10) != QLatin1Char('T')))
        return {};
    QString plain = stored.left(19);
    plain[10] = QLatin1Char(' ');
    const QDateTime when =
        QDateTime::fromString(plain, plain.size() == 16 ? QStringLiteral("yyyy-MM-dd HH:mm")
                                                        : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const bool fraction = stored.size() <= 19 || (stored.size() > 20 && stored.at(19) == QLatin1Char('.') &&
                                                  std::all_of(stored.begin() + 20, stored.end(),
                                                              [](QChar c) { return c.isDigit(); }));
    return when.isValid() && fraction ? when : QDateTime();
}

// A stored date as the grids show it: in the one form above, with its time
// of day where it has one (none at midnight, the time of a date stored
// without one); any other text unchanged, so that what is no date is shown
// as stored.
inline QString OfStored(const QString &stored)
{
    const QDateTime when = Stored(stored);
    if (!when.isValid())
        return stored;
    return when.time() == QTime(0, 0) ? Text(when.date()) : Text(when);
}

// A value read from a database: a date, or a date and time, in the one form
// above; an empty text for any other value.
inline QString OfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return Text(value.toDate());
    case QMetaType::QDateTime:
        return Text(value.toDateTime());
    default:
        return QString();
    }
}

} // namespace RegionalDate

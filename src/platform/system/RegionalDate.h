#pragma once

// The regional short date as the program shows it in its linked views and
// reports: the locale's short date form with its year written out in four
// digits ("16.12.2026" under de_DE, "12/16/26" never), so that no date the
// clerk reads leaves its century to be guessed; under the C locale the
// program's own "MM/dd/yyyy". A time of day shows with its seconds in every
// locale ("14:30:05" under de_DE, whose short time form has none). The
// locale is the default QLocale (the system's unless a test sets another).

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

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

// The locale's short time form with its seconds: the minutes' separator
// and "ss" put after the minutes where the form has no seconds.
inline QString TimeForm()
{
    QString form = QLocale().timeFormat(QLocale::ShortFormat);
    const qsizetype minutes = form.indexOf(QLatin1String("mm"));
    if (form.contains(QLatin1Char('s')) || minutes < 1)
        return form;
    const QChar separator = form.at(minutes - 1);
    return form.insert(minutes + 2, QString(separator) + QLatin1String("ss"));
}

inline QString Text(const QDate &date)
{
    return QLocale().toString(date, ShortForm());
}

// The date and its time of day.
inline QString Text(const QDateTime &when)
{
    return Text(when.date()) + QLatin1Char(' ') + QLocale().toString(when.time(), TimeForm());
}

} // namespace RegionalDate

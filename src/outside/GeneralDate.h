#pragma once

// The general date form of a date-time, as the documents for the vendor
// plug-ins carry it: the locale's short date, a blank and its time with the
// seconds; the time left out when it is exactly midnight. The locale is the
// default QLocale (the system's unless a test sets another).

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace GeneralDate {

inline QString Text(const QDateTime &when)
{
    const QLocale locale;
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return date;
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1Char('s')))
        timeFormat.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return date + QLatin1Char(' ') + locale.toString(when.time(), timeFormat);
}

} // namespace GeneralDate

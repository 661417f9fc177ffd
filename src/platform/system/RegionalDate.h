#pragma once

// The regional short date as the program writes it: the locale's short date
// form with its year written out in four digits ("16.12.2026" under de_DE,
// "12/16/26" never), so that no date the clerk reads leaves its century to
// be guessed. The locale is the default QLocale (the system's unless a test
// sets another).

#include <QDate>
#include <QLocale>
#include <QString>

namespace RegionalDate {

inline QString ShortForm()
{
    QString form = QLocale().dateFormat(QLocale::ShortFormat);
    if (!form.contains(QLatin1String("yyyy")))
        form.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return form;
}

inline QString Text(const QDate &date)
{
    return QLocale().toString(date, ShortForm());
}

} // namespace RegionalDate

// The one form the program's views show a date and a time in, per locale.

#include "platform/fields/DateText.h"
#include "platform/system/RegionalDate.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

TEST(RegionalDate, EachLocaleShowsOneDateFormWithItsYearAndTheTimeWithItsSeconds)
{
    const QDateTime when(QDate(2026, 12, 16), QTime(14, 30, 5));
    const struct {
        const char *locale, *date, *dateAndTime;
    } cases[] = {
        {"C", "12/16/2026", "12/16/2026 14:30:05"},
        {"de_DE", "16.12.2026", "16.12.2026 14:30:05"},
        {"en_US", "12/16/2026", "12/16/2026 2:30:05\u202fPM"},
        {"fr_FR", "16/12/2026", "16/12/2026 14:30:05"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        EXPECT_EQ(RegionalDate::Text(when.date()).toStdString(), c.date) << c.locale;
        const QString shown = RegionalDate::Text(when);
        // The time of day keeps its seconds; whatever the locale's spaces.
        EXPECT_EQ(shown.simplified().remove(QChar(0x202f)).remove(' '),
                  QString(c.dateAndTime).remove(QChar(0x202f)).remove(' '))
            << c.locale;
        // What a view shows, the program's date reader reads back.
        EXPECT_EQ(DateText::Read(shown), when) << c.locale << " " << shown.toStdString();
    }
    QLocale::setDefault(QLocale::c());
}

// A stored date shows in the one form, with the time of day it holds (none
// at midnight); any text that is not a stored date shows as it is.
TEST(RegionalDate, AStoredDateShowsInTheOneFormAndAnyOtherTextAsItIs)
{
    const struct {
        const char *locale, *stored, *shown;
    } cases[] = {
        {"C", "2024-03-05", "03/05/2024"},
        {"C", "2024-03-05 14:30:05", "03/05/2024 14:30:05"},
        {"C", "2024-03-05T14:30:05.250", "03/05/2024 14:30:05"},
        {"C", "2024-03-05 14:30", "03/05/2024 14:30:00"},
        {"C", "2024-03-05 00:00:00", "03/05/2024"},
        {"de_DE", "2024-02-29 23:59:59", "29.02.2024 23:59:59"},
        {"de_DE", "2024-03-05", "05.03.2024"},
        // No stored date: as it is.
        {"C", "2024-02-30", "2024-02-30"},
        {"C", "2024-03-05 junk", "2024-03-05 junk"},
        {"C", "2024-03-05 14:30:05.x", "2024-03-05 14:30:05.x"},
        {"C", "2024-03-05X14:30:05", "2024-03-05X14:30:05"},
        {"de_DE", "03/05/2024", "03/05/2024"},
        {"C", "Lot 2024-03-05", "Lot 2024-03-05"},
        {"C", "", ""},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        EXPECT_EQ(RegionalDate::OfStored(c.stored).toStdString(), c.shown) << c.locale << " " << c.stored;
    }
    QLocale::setDefault(QLocale::c());
}

// In every locale that writes its digits 0 to 9, a date and a date and time
// as the window shows them are read back as the very date and time, a
// leap day of 2000 included, whatever order the locale gives day and month.
TEST(RegionalDate, WhatTheWindowShowsInAnyLocaleIsReadBackAsTheSameDate)
{
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    int locales = 0;
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (locale.zeroDigit() != QLatin1String("0"))
            continue;
        ++locales;
        QLocale::setDefault(locale);
        for (const QDate &day :
             {QDate(2000, 2, 29), QDate(2026, 3, 5), QDate(2026, 11, 3), QDate(1999, 12, 31)}) {
            const QDateTime when(day, QTime(14, 5, 9));
            EXPECT_EQ(DateText::ReadShown(RegionalDate::Text(day)), QDateTime(day, QTime(0, 0)))
                << locale.name().toStdString() << " " << RegionalDate::Text(day).toStdString();
            bool hasTime = false;
            EXPECT_EQ(DateText::ReadShown(RegionalDate::Text(when), &hasTime), when)
                << locale.name().toStdString() << " " << RegionalDate::Text(when).toStdString();
            EXPECT_TRUE(hasTime) << locale.name().toStdString();
        }
    }
    EXPECT_GT(locales, 100);
}

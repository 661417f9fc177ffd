// The one form the program's views show a date and a time in, per locale.

#include "platform/fields/DateText.h"
#include "platform/system/RegionalDate.h"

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

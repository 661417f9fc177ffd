#pragma once

// The ways a clerk's keys and clicks reach a date input, each with the date
// it must leave there (none: refused, the date before kept): typing on
// entering, select-all then typing, a paste on entering, Backspace within,
// leading zeros or none, slashes or dashes, leap days, two-digit years and a
// day the calendar does not have. The hands only type; the caller ends the
// typing as the clerk does (Enter, Tab, a click on Save or OK).

#include "platform/system/RegionalDate.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

// How the clerk gets into the input: a click into a box; for a grid's cell
// the double-click that opened its input.
using DateEntering = std::function<void(QWidget *)>;

struct DateKeys {
    const char *name;
    std::function<void(QWidget *, const DateEntering &)> hands;
    QDate date;
};

inline void ClickInto(QWidget *input)
{
    QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
}

// A date's text as the clerk writes it: the texts below are written month
// first; under a locale that writes the day first (de_DE, fr_FR, en_GB) the
// clerk writes day and month the other way round ("08/07/2022" for July 8,
// "29022024" for February 29), as the window shows them there. An ISO text
// is the same everywhere.
inline QString InClerksOrder(const QString &monthFirst)
{
    if (!RegionalDate::DayFirst() || monthFirst.contains(QRegularExpression("^\\d{4}-")))
        return monthFirst;
    static const QRegularExpression separated("^(\\d{1,2})([/-])(\\d{1,2})(.*)$");
    if (const QRegularExpressionMatch m = separated.match(monthFirst); m.hasMatch())
        return m.captured(3) + m.captured(2) + m.captured(1) + m.captured(4);
    if (monthFirst.size() == 8)
        return monthFirst.mid(2, 2) + monthFirst.left(2) + monthFirst.mid(4);
    return monthFirst;
}

// The input entered, then the text typed.
inline auto EnterAndType(const char *text)
{
    return [text](QWidget *input, const DateEntering &enter) {
        enter(input);
        QTest::keyClicks(input, InClerksOrder(text));
    };
}

// The ways above, as the clerk of the locale now set writes them.
inline std::vector<DateKeys> DateKeySequences()
{
    const bool dayFirst = RegionalDate::DayFirst();
    // A two-digit year is read in the form the window shows, with its own
    // separators, outside the C locale: "4/3/25" under fr_FR, never under C
    // or with the slashes de_DE does not write.
    const bool shortYears = QLocale().language() != QLocale::C && RegionalDate::ShortForm().contains(u'/');
    return std::vector<DateKeys>{
        {"07/08/2022 typed on entering", EnterAndType("07/08/2022"), QDate(2022, 7, 8)},
        {"Ctrl+A then 03/04/2025",
         [](QWidget *input, const DateEntering &enter) {
             enter(input);
             QTest::keyClick(input, Qt::Key_End);
             QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(input, InClerksOrder("03/04/2025"));
         },
         QDate(2025, 3, 4)},
        {"paste 11/12/2021 on entering",
         [](QWidget *input, const DateEntering &enter) {
             QApplication::clipboard()->setText(InClerksOrder("11/12/2021"));
             enter(input);
             QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
         },
         QDate(2021, 11, 12)},
        {"03/05, Backspace, 4/2025",
         [dayFirst](QWidget *input, const DateEntering &enter) {
             enter(input);
             QTest::keyClicks(input, dayFirst ? "04/05" : "03/05");
             QTest::keyClick(input, Qt::Key_Backspace);
             QTest::keyClicks(input, dayFirst ? "3/2025" : "4/2025");
         },
         QDate(2025, 3, 4)},
        {"3/4/2025 without leading zeros", EnterAndType("3/4/2025"), QDate(2025, 3, 4)},
        {"02/29/2024", EnterAndType("02/29/2024"), QDate(2024, 2, 29)},
        {"02292024", EnterAndType("02292024"), QDate(2024, 2, 29)},
        {"2/29/2028", EnterAndType("2/29/2028"), QDate(2028, 2, 29)},
        {"03-04-2025", EnterAndType("03-04-2025"), QDate(2025, 3, 4)},
        {"2025-03-04 in ISO", EnterAndType("2025-03-04"), QDate(2025, 3, 4)},
        {"02/30/2025", EnterAndType("02/30/2025"), QDate()},
        {"3/4/25", EnterAndType("3/4/25"), shortYears ? QDate(2025, 3, 4) : QDate()},
        {"7/8/22", EnterAndType("7/8/22"), shortYears ? QDate(2022, 7, 8) : QDate()},
    };
}

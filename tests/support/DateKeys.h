#pragma once

// The ways a clerk's keys and clicks reach a date input, each with the date
// it must leave there (none: refused, the date before kept): typing on
// entering, select-all then typing, a paste on entering, Backspace within,
// leading zeros or none, slashes or dashes, leap days, two-digit years and a
// day the calendar does not have. The hands only type; the caller ends the
// typing as the clerk does (Enter, Tab, a click on Save or OK).

#include <QApplication>
#include <QClipboard>
#include <QDate>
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

// The input entered, then the text typed.
inline auto EnterAndType(const char *text)
{
    return [text](QWidget *input, const DateEntering &enter) {
        enter(input);
        QTest::keyClicks(input, text);
    };
}

inline const std::vector<DateKeys> &DateKeySequences()
{
    static const std::vector<DateKeys> sequences{
        {"07/08/2022 typed on entering", EnterAndType("07/08/2022"), QDate(2022, 7, 8)},
        {"Ctrl+A then 03/04/2025",
         [](QWidget *input, const DateEntering &enter) {
             enter(input);
             QTest::keyClick(input, Qt::Key_End);
             QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(input, "03/04/2025");
         },
         QDate(2025, 3, 4)},
        {"paste 11/12/2021 on entering",
         [](QWidget *input, const DateEntering &enter) {
             QApplication::clipboard()->setText("11/12/2021");
             enter(input);
             QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
         },
         QDate(2021, 11, 12)},
        {"03/05, Backspace, 4/2025",
         [](QWidget *input, const DateEntering &enter) {
             enter(input);
             QTest::keyClicks(input, "03/05");
             QTest::keyClick(input, Qt::Key_Backspace);
             QTest::keyClicks(input, "4/2025");
         },
         QDate(2025, 3, 4)},
        {"3/4/2025 without leading zeros", EnterAndType("3/4/2025"), QDate(2025, 3, 4)},
        {"02/29/2024", EnterAndType("02/29/2024"), QDate(2024, 2, 29)},
        {"02292024", EnterAndType("02292024"), QDate(2024, 2, 29)},
        {"2/29/2028", EnterAndType("2/29/2028"), QDate(2028, 2, 29)},
        {"03-04-2025", EnterAndType("03-04-2025"), QDate(2025, 3, 4)},
        {"02/30/2025", EnterAndType("02/30/2025"), QDate()},
        {"3/4/25", EnterAndType("3/4/25"), QDate()},
        {"7/8/22", EnterAndType("7/8/22"), QDate()},
    };
    return sequences;
}

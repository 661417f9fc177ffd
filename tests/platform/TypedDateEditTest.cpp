// The program's date input typed into as a clerk types: every way the keys
// and the mouse reach it, in the C and de_DE locales; and the program's one
// reading of a date's text.

#include "DateKeys.h"
#include "HangGuard.h"
#include "platform/fields/DateText.h"
#include "platform/system/RegionalDate.h"
#include "platform/ui/TypedDateEdit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The date input beside another box, as on a page: leaving it ends the typing.
struct Page {
    QWidget window;
    TypedDateEdit *input = new TypedDateEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    Page()
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(input);
        row->addWidget(other);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, HangGuardMs));
        other->setFocus();
    }
};

using Hands = std::function<void(TypedDateEdit *)>;

void clickInto(TypedDateEdit *input)
{
    QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
}

// The ways into the input and the keys that follow.
const struct Way {
    const char *name;
    Hands hands;
} kWays[] = {
    {"click then type",
     [](TypedDateEdit *i) { clickInto(i), QTest::keyClicks(i, InClerksOrder("07/08/2022")); }},
    {"tab then type",
     [](TypedDateEdit *i) {
         i->setFocus(Qt::TabFocusReason);
         QTest::keyClicks(i, InClerksOrder("07/08/2022"));
     }},
    {"click, Ctrl+A then type",
     [](TypedDateEdit *i) {
         clickInto(i);
         QTest::keyClick(i, Qt::Key_End);
         QTest::keyClick(i, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(i, InClerksOrder("7/8/2022"));
     }},
    {"paste on entering",
     [](TypedDateEdit *i) {
         QApplication::clipboard()->setText(InClerksOrder("07082022"));
         clickInto(i);
         QTest::keyClick(i, Qt::Key_V, Qt::ControlModifier);
     }},
    {"Backspace within",
     [](TypedDateEdit *i) {
         clickInto(i);
         QTest::keyClicks(i, RegionalDate::DayFirst() ? "08/09" : "07/09");
         QTest::keyClick(i, Qt::Key_Backspace);
         QTest::keyClicks(i, RegionalDate::DayFirst() ? "7/2022" : "8/2022");
     }},
    {"a part mended in place",
     [](TypedDateEdit *i) {
         clickInto(i);
         // The day mended: the first part where the locale writes it first.
         QTest::keyClicks(i, InClerksOrder("07/01/2022"));
         clickInto(i); // already entered: the click places the cursor
         QTest::keyClick(i, Qt::Key_Home);
         for (int k = 0; k < (RegionalDate::DayFirst() ? 2 : 5); ++k)
             QTest::keyClick(i, Qt::Key_Right);
         QTest::keyClick(i, Qt::Key_Backspace);
         QTest::keyClick(i, Qt::Key_8);
     }},
    {"dashes", [](TypedDateEdit *i) { clickInto(i), QTest::keyClicks(i, InClerksOrder("07-08-2022")); }},
};

// What the input keeps once the clerk has left it (Tab) or pressed Enter.
QDate keptAfter(const Hands &hands, bool enter, QString *refusal = nullptr, QString *shown = nullptr)
{
    Page page;
    page.input->setDate(QDate(2023, 6, 6));
    QSignalSpy refused(page.input, &TypedDateEdit::Refused);
    hands(page.input);
    if (enter)
        QTest::keyClick(page.input, Qt::Key_Return);
    else
        QTest::keyClick(page.input, Qt::Key_Tab);
    if (refusal)
        *refusal = refused.isEmpty() ? QString() : refused.first().first().toString();
    if (shown)
        *shown = page.input->text();
    return page.input->date();
}

class TypedDateEditIn : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(GetParam())); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST_P(TypedDateEditIn, EveryWayIntoTheInputGivesTheDateTyped)
{
    for (const Way &way : kWays)
        for (const bool enter : {false, true}) {
            QString shown;
            EXPECT_EQ(keptAfter(way.hands, enter, nullptr, &shown), QDate(2022, 7, 8))
                << way.name << (enter ? ", Enter" : ", Tab");
            EXPECT_EQ(shown, RegionalDate::Text(QDate(2022, 7, 8))) << way.name;
        }
}

TEST_P(TypedDateEditIn, TheWholeTextIsReadOrRefusedByName)
{
    // The texts as the clerk of the locale writes them (InClerksOrder); a
    // two-digit year read where the form shown has slashes, outside C.
    const bool shortYears = QLocale().language() != QLocale::C && RegionalDate::ShortForm().contains(u'/');
    const struct Case {
        const char *typed;
        QDate date; // invalid: refused, the date before kept
    } cases[] = {
        {"02/29/2024", QDate(2024, 2, 29)},
        {"02292024", QDate(2024, 2, 29)},
        {"2/29/2028", QDate(2028, 2, 29)},
        {"03-04-2025", QDate(2025, 3, 4)},
        {"3-4-2025", QDate(2025, 3, 4)},
        {"03/04/2025", QDate(2025, 3, 4)},
        {"3/4/2025", QDate(2025, 3, 4)},
        {"12/31/1999", QDate(1999, 12, 31)},
        {"2025-03-04", QDate(2025, 3, 4)},
        {"02/30/2025", QDate()},
        {"02/29/2025", QDate()},
        {"13/01/2025", QDate()},
        {"3/4/25", shortYears ? QDate(2025, 3, 4) : QDate()},
        {"7/8/22", shortYears ? QDate(2022, 7, 8) : QDate()},
        {"03/05/4", QDate()},
        {"tomorrow", QDate()},
    };
    for (const Case &c : cases) {
        QString refusal, shown;
        const QDate kept =
            keptAfter([&](TypedDateEdit *i) { clickInto(i), QTest::keyClicks(i, InClerksOrder(c.typed)); },
                      false, &refusal, &shown);
        if (c.date.isValid()) {
            EXPECT_EQ(kept, c.date) << c.typed;
            EXPECT_EQ(refusal, "") << c.typed;
        } else {
            EXPECT_EQ(kept, QDate(2023, 6, 6)) << c.typed << " is refused, the date before kept";
            EXPECT_EQ(shown, RegionalDate::Text(QDate(2023, 6, 6))) << c.typed;
            EXPECT_EQ(refusal, "Date must be a date in the form " + RegionalDate::ShortForm() + ".")
                << c.typed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, TypedDateEditIn, ::testing::Values("C", "de_DE", "fr_FR", "en_GB"),
                         [](const auto &info) { return std::string(info.param); });

TEST(TypedDateEdit, ABlankInputShowsNothingAndGivesNoDate)
{
    Page page;
    TypedDateEdit &input = *page.input;
    EXPECT_EQ(input.ShownForm(), "MM/dd/yyyy");
    input.setDate(QDate(2024, 1, 22));
    input.SetBlank();
    EXPECT_FALSE(input.IsBlank()) << "an input that does not allow a blank keeps its date";
    input.AllowBlank(QDate(1776, 7, 4), QDate(9999, 12, 31));
    input.SetBlank();
    EXPECT_TRUE(input.IsBlank());
    EXPECT_EQ(input.ShownDate(), QDate());
    EXPECT_EQ(input.text(), "");
    // Typed into and rubbed out again: still blank.
    clickInto(&input);
    QTest::keyClicks(&input, "1/2");
    QTest::keyClick(&input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&input, Qt::Key_Delete);
    QTest::keyClick(&input, Qt::Key_Tab);
    EXPECT_TRUE(input.IsBlank());
    // A date before the first is refused by name.
    input.SetCaption("Survey Date");
    QSignalSpy refused(&input, &TypedDateEdit::Refused);
    clickInto(&input);
    QTest::keyClicks(&input, "07/03/1776");
    QTest::keyClick(&input, Qt::Key_Return);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.first().first().toString(),
              "Survey Date must be a date between 07/04/1776 and 12/31/9999.");
    EXPECT_TRUE(input.IsBlank());
    input.setDate(QDate(1776, 7, 4));
    EXPECT_FALSE(input.IsBlank());
}

TEST(TypedDateEdit, AnInputThatMustHoldADateTakesTodayWhenEmptied)
{
    Page page;
    page.input->setDate(QDate(2023, 6, 6));
    clickInto(page.input);
    QTest::keyClick(page.input, Qt::Key_Delete);
    QTest::keyClick(page.input, Qt::Key_Tab);
    EXPECT_EQ(page.input->date(), QDate::currentDate());
}

// The program's one reading of a date's text.
TEST(DateText, ATextIsReadInItsFormTheProgramsFormsAndTheLocales)
{
    const struct Case {
        const char *locale, *text, *form;
        QDateTime when; // invalid: no date
    } cases[] = {
        {"C", "07/08/2022", "MM/dd/yyyy", QDateTime(QDate(2022, 7, 8), QTime(0, 0))},
        {"C", " 7/8/2022 ", "MM/dd/yyyy", QDateTime(QDate(2022, 7, 8), QTime(0, 0))},
        {"C", "8.7.2022", "dd.MM.yyyy", QDateTime(QDate(2022, 7, 8), QTime(0, 0))},
        {"C", "8/7/2022", "dd.MM.yyyy", QDateTime(QDate(2022, 7, 8), QTime(0, 0))},
        {"C", "Jul 8 2022", "MMM d yyyy", QDateTime(QDate(2022, 7, 8), QTime(0, 0))},
        {"C", "2022-07-08 13:05:09", "MM/dd/yyyy", QDateTime(QDate(2022, 7, 8), QTime(13, 5, 9))},
        {"C", "7/8/2022 1:05:09 PM", "", QDateTime(QDate(2022, 7, 8), QTime(13, 5, 9))},
        {"C", "2022-07-08", "", QDateTime(QDate(2022, 7, 8), QTime(0, 0))},
        {"C", "13/1/2022", "MM/dd/yyyy", QDateTime()},
        {"C", "02/30/2025", "MM/dd/yyyy", QDateTime()},
        {"C", "", "MM/dd/yyyy", QDateTime()},
        // A field of two-digit years, and the locale's short forms.
        {"C", "1/2/49", "M/d/yy", QDateTime(QDate(2049, 1, 2), QTime(0, 0))},
        {"C", "1/2/50", "M/d/yy", QDateTime(QDate(1950, 1, 2), QTime(0, 0))},
        {"de_DE", "05.03.24", "", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"de_DE", "05.03.2024", "", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"de_DE", "05.03.24 14:30", "", QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
        {"de_DE", "3/4/25", "MM/dd/yyyy", QDateTime()},
        {"de_DE", "03/04/2025", "MM/dd/yyyy", QDateTime(QDate(2025, 3, 4), QTime(0, 0))},
        {"en_US", "3/4/25", "MM/dd/yyyy", QDateTime(QDate(2025, 3, 4), QTime(0, 0))},
        {"fr_FR", "05/03/2024", "yyyy-MM-dd", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"fr_FR", "05/03/2024", "MM/dd/yyyy", QDateTime(QDate(2024, 5, 3), QTime(0, 0))},
        // The leap day of 2000 in a two-digit year; the years around it.
        {"C", "02/29/00", "MM/dd/yy", QDateTime(QDate(2000, 2, 29), QTime(0, 0))},
        {"C", "02/28/00", "MM/dd/yy", QDateTime(QDate(2000, 2, 28), QTime(0, 0))},
        {"C", "02/29/04", "MM/dd/yy", QDateTime(QDate(2004, 2, 29), QTime(0, 0))},
        {"C", "02/29/50", "MM/dd/yy", QDateTime()},
        {"en_US", "2/29/00", "", QDateTime(QDate(2000, 2, 29), QTime(0, 0))},
        {"de_DE", "29.02.00", "", QDateTime(QDate(2000, 2, 29), QTime(0, 0))},
        {"de_DE", "29.02.00", "dd.MM.yy", QDateTime(QDate(2000, 2, 29), QTime(0, 0))},
        // As the window shows it, without a form of a field: the locale's
        // form first, a slashed date day first where the locale writes the
        // day first, ISO everywhere.
        {"fr_FR", "03/11/2026 14:05:00", "", QDateTime(QDate(2026, 11, 3), QTime(14, 5))},
        {"fr_FR", "13/01/2026", "", QDateTime(QDate(2026, 1, 13), QTime(0, 0))},
        {"fr_FR", "01/13/2026", "", QDateTime()},
        {"fr_FR", "05032026", "", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"en_GB", "05/03/2026 14:05", "", QDateTime(QDate(2026, 3, 5), QTime(14, 5))},
        {"es_ES", "5/3/2026 9:12:00", "", QDateTime(QDate(2026, 3, 5), QTime(9, 12))},
        {"it_IT", "05/03/24", "", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"de_DE", "05/03/2026", "", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"de_DE", "16.12.2026 14:30:05", "", QDateTime(QDate(2026, 12, 16), QTime(14, 30, 5))},
        {"C", "05/03/2026", "", QDateTime(QDate(2026, 5, 3), QTime(0, 0))},
        {"fr_FR", "2026-03-05T14:30:05.250", "", QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5, 250))},
        {"de_DE", "2026-03-05", "", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"fr_FR", "05/03/2026 25:00", "", QDateTime()},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(c.locale));
        EXPECT_EQ(DateText::Read(c.text, c.form), c.when) << c.locale << " " << c.text << " " << c.form;
    }
    QLocale::setDefault(QLocale::c());
}

// A date typed for a field with a form of its own is read in that form's
// order, its year in four digits or two, in every locale, or not at all:
// never in the locale's order where that is another ("7/8/22" is 8 July in
// "MM/dd/yyyy" under fr_FR as "7/8/2022" is).
TEST(DateText, AFieldsDateIsReadInItsOwnOrderWithAYearOfFourDigitsOrTwo)
{
    const struct Case {
        const char *form, *text;
        QDate day; // invalid: no date
    } cases[] = {
        {"MM/dd/yyyy", "7/8/2022", {2022, 7, 8}},
        {"MM/dd/yyyy", "7/8/22", {2022, 7, 8}},
        {"MM/dd/yyyy", "07-08-22", {2022, 7, 8}},
        {"MM/dd/yyyy", "2/29/24", {2024, 2, 29}},
        {"MM/dd/yyyy", "2/29/25", {}},
        {"MM/dd/yyyy", "13/8/22", {}},
        {"MM/dd/yyyy", "14/02/2023", {}},
        {"MM/dd/yyyy", "14.02.2023", {}},
        {"MM/dd/yyyy", "7/8/2022 13:05", {2022, 7, 8}},
        {"MM/dd/yyyy", "2022-07-08", {2022, 7, 8}},
        {"MM/dd/yyyy", "2022-07-08 13:05:09", {2022, 7, 8}},
        {"dd/MM/yyyy", "7/8/2022", {2022, 8, 7}},
        {"dd/MM/yyyy", "7/8/22", {2022, 8, 7}},
        {"dd/MM/yyyy", "8/13/22", {}},
        {"dd/MM/yyyy", "2022-07-08", {2022, 7, 8}},
        {"dd.MM.yyyy", "7.8.22", {2022, 8, 7}},
        {"dd.MM.yyyy", "7/8/22", {2022, 8, 7}},
        {"yyyy-MM-dd", "2022-07-08", {2022, 7, 8}},
        {"yyyy-MM-dd", "22-07-08", {2022, 7, 8}},
        {"yyyy-MM-dd", "08/07/2022", {}},
        {"M/d/yy", "7/8/22", {2022, 7, 8}},
        {"M/d/yy", "7/8/2022", {2022, 7, 8}},
        {"M/d/yy", "7/8/1949", {1949, 7, 8}},
        {"M/d/yy", "13/8/22", {}},
        {"dd-MMM-yyyy", "08-Jul-2022", {2022, 7, 8}},
        {"dd-MMM-yyyy", "08-Jul-22", {2022, 7, 8}},
    };
    for (const char *locale : {"C", "de_DE", "fr_FR", "en_GB", "en_US"}) {
        QLocale::setDefault(QLocale(locale));
        for (const Case &c : cases)
            EXPECT_EQ(DateText::ReadForField(c.text, c.form).date(), c.day)
                << locale << " " << c.form << " " << c.text;
    }
    QLocale::setDefault(QLocale::c());
}

// The button beside the text opens a calendar; a day clicked there is the
// date shown.
// Escape takes back what was typed since the input was entered: the date it
// held then, whether the typing was read (Enter) or not; with nothing typed
// Escape is the page's, and in a dialog it stays the dialog's Cancel.
TEST(TypedDateEdit, EscapeTakesBackWhatWasTypedSinceTheInputWasEntered)
{
    Page page;
    page.input->setDate(QDate(2023, 6, 6));
    QSignalSpy changed(page.input, &TypedDateEdit::dateChanged);
    clickInto(page.input);
    QTest::keyClicks(page.input, "07/08/2022");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page.input, &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_EQ(page.input->text(), "06/06/2023");
    QTest::keyClick(page.input, Qt::Key_Tab);
    EXPECT_EQ(page.input->date(), QDate(2023, 6, 6));
    EXPECT_TRUE(changed.isEmpty());

    // Read with Enter, then taken back: the date of the entering again.
    clickInto(page.input);
    QTest::keyClicks(page.input, "07/08/2022");
    QTest::keyClick(page.input, Qt::Key_Return);
    EXPECT_EQ(page.input->date(), QDate(2022, 7, 8));
    QTest::keyClick(page.input, Qt::Key_Escape);
    EXPECT_EQ(page.input->text(), "06/06/2023");
    EXPECT_EQ(page.input->date(), QDate(2023, 6, 6));
    EXPECT_EQ(changed.size(), 2);

    // Typed, left and entered again: only what was typed since goes.
    QTest::keyClicks(page.input, "07/08/2022");
    QTest::keyClick(page.input, Qt::Key_Tab);
    clickInto(page.input);
    QTest::keyClicks(page.input, "01/02/2020");
    QTest::keyClick(page.input, Qt::Key_Escape);
    QTest::keyClick(page.input, Qt::Key_Tab);
    EXPECT_EQ(page.input->date(), QDate(2022, 7, 8));

    // Nothing typed since: Escape passes on to the page.
    clickInto(page.input);
    QKeyEvent idle(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(page.input, &idle);
    EXPECT_FALSE(idle.isAccepted());
    EXPECT_EQ(page.input->date(), QDate(2022, 7, 8));

    // In a dialog Escape cancels the dialog.
    QDialog dialog;
    auto *input = new TypedDateEdit(&dialog);
    new QLineEdit(&dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
    clickInto(input);
    QTest::keyClicks(input, "07/08/2022");
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(TypedDateEdit, ADayPickedInTheCalendarIsTheDateShown)
{
    Page page;
    page.input->setObjectName("dtDate");
    page.input->setCalendarPopup(true);
    page.input->setDate(QDate(2023, 6, 6));
    auto *button = page.input->findChild<QAction *>("dtDateCalendar");
    ASSERT_NE(button, nullptr);
    button->trigger();
    auto *calendar = page.input->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2023, 6, 6));
    QSignalSpy changed(page.input, &TypedDateEdit::dateChanged);
    emit calendar->clicked(QDate(2024, 2, 29));
    EXPECT_EQ(page.input->date(), QDate(2024, 2, 29));
    EXPECT_EQ(page.input->text(), "02/29/2024");
    EXPECT_EQ(changed.size(), 1);
}

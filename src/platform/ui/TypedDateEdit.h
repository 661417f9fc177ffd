#pragma once

// The program's date input: a line that shows a date in one form (the one
// the window shows dates in, RegionalDate, unless told otherwise) and takes whatever the clerk puts
// there, typed, pasted or rubbed out, as plain text. The whole text is read
// when the clerk leaves the input or presses Enter, by the program's one
// date reader (DateText): "07/08/2022", "7/8/2022", "07-08-2022" and
// "07082022" all give July 8, 2022. The date read is shown again in the
// input's form, so that what is kept is what is shown. A text that names no
// date, or one outside the input's dates, is refused by the input's name
// (`Refused`, which its owner shows) and the input shows again the date it
// held.
//
// Entering the input by a click or a tab selects its text, so that the date
// typed replaces the one shown; Escape takes back the date the input held
// when it was entered (EnteredLineEdit).
//
// An input may be left blank: it then takes dates from a first one on and
// shows nothing for "no date". An input that may not be blank, emptied and
// left, takes today's date.

#include "platform/ui/EnteredLineEdit.h"

#include <QDate>
#include <QString>

class QAction;

class TypedDateEdit : public EnteredLineEdit {
    Q_OBJECT
public:
    explicit TypedDateEdit(QWidget *parent = nullptr);

    // The form the window shows dates in: "MM/dd/yyyy" under C,
    // "dd.MM.yyyy" under de_DE, "dd/MM/yyyy" under fr_FR.
    static QString Form();
    // The date a text names in that form or with its month and day of one
    // or two digits ("7/8/2022"), another separator or none; invalid when
    // it names none.
    static QDate Read(const QString &text, const QString &form = Form());

    // The form the input shows its date in and reads first; an empty one
    // (as made) is the form the window shows dates in, in the locale of the
    // moment.
    void SetShownForm(const QString &form);
    QString ShownForm() const { return m_form.isEmpty() ? Form() : m_form; }
    // The name a refusal gives ("Date must be a date in the form ...").
    void SetCaption(const QString &caption) { m_caption = caption; }
    // A button beside the text that opens a calendar to pick the date from.
    void setCalendarPopup(bool shown);
    // The width at which the input shows the text whole, with its margins,
    // frame and the calendar button where it has one.
    int WidthShowing(const QString &text) const;

    // Lets the input be blank, with dates from first to last.
    void AllowBlank(const QDate &first, const QDate &last);
    bool IsBlank() const;
    void SetBlank();
    // The date kept (the one shown once the typing is read); invalid when
    // the input is blank.
    QDate ShownDate() const;
    QDate date() const { return m_date; }
    // Shows the date (a date outside the input's dates is ignored, as an
    // invalid one is unless the input may be blank).
    void setDate(const QDate &date);

    // Reads the text as it stands: true when it names a date the input
    // takes (kept and shown again in the input's form), false when it is
    // refused or was refused since the clerk last typed (when the input was
    // left for the button that commits, say), so that a caller never goes
    // on with a date the clerk did not see.
    bool Commit();

signals:
    void dateChanged(const QDate &date);
    // A refusal's message, after the input shows its date again.
    void Refused(const QString &message);

protected:
    void entered() override { m_enteredDate = m_date; }
    void takeBack() override;

private:
    // Reads the text; false when it is refused.
    bool read();
    QString shown(const QDate &date) const;
    void keep(const QDate &date);
    void refuse(const QString &message);
    void popUpCalendar();

    QString m_form;
    QString m_caption = QStringLiteral("Date");
    QDate m_date;
    // The date when the clerk entered the input.
    QDate m_enteredDate;
    QDate m_first = QDate(1752, 9, 14);
    QDate m_last = QDate(9999, 12, 31);
    bool m_blankAllowed = false;
    bool m_refusing = false;
    // A refusal not yet answered by Commit.
    bool m_refused = false;
    QAction *m_calendar = nullptr;
};

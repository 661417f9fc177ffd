#pragma once

// The program's date input: shows a date in the one date form the program
// writes ("MM/dd/yyyy" unless told otherwise) and reads it as the clerk
// types it. A month or day typed with one digit and a "/" moves on to the
// next part; a part filled with its digits moves on by itself, and a "/"
// typed right after that is taken as the same step, not as a second one
// that would skip the next part. So "07/08/2022", "7/8/2022" and
// "07082022" all give July 8, 2022.
//
// An input may be left blank: it then takes dates from a first one on, and
// the day before that stands for "no date" and shows nothing. Typing into
// a blank input starts from today's date, part by part from the month.

#include <QDate>
#include <QDateEdit>
#include <QString>

class TypedDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TypedDateEdit(QWidget *parent = nullptr);

    // "MM/dd/yyyy".
    static QString Form();
    // The date a text names in that form or with its month and day of one
    // or two digits ("7/8/2022"); invalid when it names none.
    static QDate Read(const QString &text, const QString &form = Form());

    // Lets the input be blank, with dates from first to last.
    void AllowBlank(const QDate &first, const QDate &last);
    bool IsBlank() const;
    void SetBlank();
    // The date shown; invalid when the input is blank.
    QDate ShownDate() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Whether the character separates two parts of the shown form.
    bool isSeparator(const QString &typed) const;

    // The last key was a digit that filled its part and moved on.
    bool m_movedOn = false;
    bool m_blankAllowed = false;
};

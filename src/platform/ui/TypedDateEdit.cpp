#include "platform/ui/TypedDateEdit.h"

#include <QKeyEvent>

TypedDateEdit::TypedDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(Form());
}

QString TypedDateEdit::Form()
{
    return QStringLiteral("MM/dd/yyyy");
}

QDate TypedDateEdit::Read(const QString &text, const QString &form)
{
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t, form);
    // "M" and "d" read one digit or two; a month or day written as a name
    // is left to the form itself.
    if (!date.isValid() && !form.contains(QLatin1String("MMM")) && !form.contains(QLatin1String("ddd"))) {
        QString loose = form;
        loose.replace(QLatin1String("MM"), QLatin1String("M"))
            .replace(QLatin1String("dd"), QLatin1String("d"));
        date = QDate::fromString(t, loose);
    }
    return date;
}

void TypedDateEdit::AllowBlank(const QDate &first, const QDate &last)
{
    m_blankAllowed = true;
    setDateRange(first.addDays(-1), last);
    setSpecialValueText(QStringLiteral(" "));
}

bool TypedDateEdit::IsBlank() const
{
    return m_blankAllowed && date() == minimumDate();
}

void TypedDateEdit::SetBlank()
{
    if (m_blankAllowed)
        setDate(minimumDate());
}

QDate TypedDateEdit::ShownDate() const
{
    return IsBlank() ? QDate() : date();
}

bool TypedDateEdit::isSeparator(const QString &typed) const
{
    return typed.size() == 1 && !typed.at(0).isLetterOrNumber() && !typed.at(0).isSpace() &&
           displayFormat().contains(typed);
}

void TypedDateEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (m_movedOn && isSeparator(typed)) {
        m_movedOn = false;
        event->accept();
        return;
    }
    // A blank input takes no part on its own: the typing starts over
    // today's date, from its first part.
    if (IsBlank() && typed.size() == 1 && typed.at(0).isDigit()) {
        setDate(QDate::currentDate());
        setCurrentSectionIndex(0);
        setSelectedSection(sectionAt(0));
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    m_movedOn = typed.size() == 1 && typed.at(0).isDigit() && currentSectionIndex() != before;
}

void TypedDateEdit::focusInEvent(QFocusEvent *event)
{
    m_movedOn = false;
    QDateEdit::focusInEvent(event);
}

void TypedDateEdit::mousePressEvent(QMouseEvent *event)
{
    m_movedOn = false;
    QDateEdit::mousePressEvent(event);
}

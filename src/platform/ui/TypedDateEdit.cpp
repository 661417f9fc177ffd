/*
 * Holds a date behind a line of typed text. The text is a draft until read() either keeps the date
 * it finds or refuses it and shows the last kept one again. read() runs when editing finishes and
 * once more in Commit(), with m_refused carrying a refusal from the first to the second. keep()
 * brings the date, the text and the flags into step before it emits dateChanged.
 */
#include "platform/ui/TypedDateEdit.h"

#include "platform/fields/DateText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>

TypedDateEdit::TypedDateEdit(QWidget *parent) : EnteredLineEdit(parent)
{
    keep(QDate(2000, 1, 1));
    connect(this, &QLineEdit::editingFinished, this, [this] { read(); });
    // textEdited comes from the clerk's typing and not from setText(), so putting the old date
    // back does not wipe out the refusal just noted.
    connect(this, &QLineEdit::textEdited, this, [this] { m_refused = false; });
}

QString TypedDateEdit::Form()
{
    return DateText::ShownForm();
}

QDate TypedDateEdit::Read(const QString &text, const QString &form)
{
    return DateText::ReadInForm(text, form);
}

void TypedDateEdit::SetShownForm(const QString &form)
{
    m_form = form.trimmed();
    setText(shown(m_date));
}

void TypedDateEdit::AllowBlank(const QDate &first, const QDate &last)
{
    m_blankAllowed = true;
    m_first = first;
    m_last = last;
}

bool TypedDateEdit::IsBlank() const
{
    return !m_date.isValid();
}

void TypedDateEdit::SetBlank()
{
    if (m_blankAllowed)
        keep(QDate());
}

QDate TypedDateEdit::ShownDate() const
{
    return m_date;
}

void TypedDateEdit::setDate(const QDate &date)
{
    // A valid date must lie in the range, and an invalid one stands for blank and needs
    // permission. Anything else is ignored without a Refused signal.
    if (date.isValid() ? (date < m_first || date > m_last) : !m_blankAllowed)
        return;
    keep(date);
}

QString TypedDateEdit::shown(const QDate &date) const
{
    return date.isValid() ? date.toString(ShownForm()) : QString();
}

void TypedDateEdit::keep(const QDate &date)
{
    const bool changed = date != m_date;
    m_date = date;
    m_refused = false;
    setText(shown(date));
    setModified(false);
    if (changed)
        emit dateChanged(date);
}

bool TypedDateEdit::Commit()
{
    // A refusal since the clerk last typed (on leaving the input, say for
    // the OK button) is this answer's too, once.
    const bool read = this->read();
    const bool refused = m_refused;
    m_refused = false;
    // After an unreadable text was refused on leaving the input, the old date is shown again and
    // read() succeeds; only the remembered refusal makes this answer false. The next call can give
    // true.
    return read && !refused;
}

bool TypedDateEdit::read()
{
    // A slot of Refused may open a box and so take the focus, which can finish editing again; that
    // inner call must not refuse a second time.
    if (m_refusing)
        return false;
    const QString typed = text().trimmed();
    // Text that still shows the kept date is not parsed, so nothing is lost if the form leaves out
    // part of the year.
    if (typed == shown(m_date)) {
        setText(shown(m_date));
        return true;
    }
    if (typed.isEmpty()) {
        // An emptied input is not refused: it becomes blank where allowed, otherwise today.
        keep(m_blankAllowed ? QDate() : QDate::currentDate());
        return true;
    }
    const QDate date = DateText::Read(typed, ShownForm()).date();
    if (!date.isValid()) {
        refuse(m_caption + " must be a date in the form " + ShownForm() + ".");
        return false;
    }
    if (date < m_first || date > m_last) {
        refuse(m_caption + " must be a date between " + shown(m_first) + " and " + shown(m_last) + ".");
        return false;
    }
    keep(date);
    return true;
}

void TypedDateEdit::refuse(const QString &message)
{
    m_refusing = true;
    m_refused = true;
    setText(shown(m_date));
    setModified(false);
    emit Refused(message);
    m_refusing = false;
}

void TypedDateEdit::takeBack()
{
    keep(m_enteredDate);
    selectAll();
}

void TypedDateEdit::setCalendarPopup(bool shown)
{
    if (!shown) {
        // Deleting the action also removes its button from the line; the null pointer lets a later
        // call add a new one.
        delete m_calendar;
        m_calendar = nullptr;
        return;
    }
    if (m_calendar)
        return;
    m_calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendar->setObjectName(objectName() + "Calendar");
    connect(m_calendar, &QAction::triggered, this, [this] { popUpCalendar(); });
}

int TypedDateEdit::WidthShowing(const QString &text) const
{
    // A line's size hint is the room of seventeen "x" beside its margins,
    // frame and buttons; the text and the cursor take the place of the "x".
    const QFontMetrics metrics = fontMetrics();
    const int cursor = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    // With an "x" of 7 pixels, a hint of 150, a text of 70 and a cursor of 1, this gives 150 - 119
    // + 70 + 1 = 102.
    return sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x')) +
           metrics.horizontalAdvance(text) + cursor;
}

void TypedDateEdit::popUpCalendar()
{
    // Typed text is settled first, so the calendar opens on that date, or not at all after a
    // refusal.
    if (!Commit())
        return;
    auto *calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setDateRange(m_first, m_last);
    calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate &date) {
        setDate(date);
        calendar->close();
    });
    calendar->move(mapToGlobal(rect().bottomLeft()));
    calendar->show();
}

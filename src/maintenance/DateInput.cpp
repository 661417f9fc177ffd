#include "maintenance/DateInput.h"

#include "maintenance/FieldBounds.h"
#include "platform/fields/InputBounds.h"
#include "maintenance/ShownValueReader.h"
#include "base/text/TaskVocabulary.h"
#include "platform/fields/DateText.h"

DateInput::DateInput(QWidget *parent) : EnteredLineEdit(parent)
{
    setPlaceholderText(QString(NullText));
}

void DateInput::SetFormat(const QString &dateFormat, const QString &minDate, const QString &maxDate)
{
    // A field without a form of its own shows and reads its date as the
    // grids do (DateText::ShownForm, in the locale of the moment).
    m_format = dateFormat;
    m_min = InputBounds::DateBound(minDate, dateFormat);
    m_max = InputBounds::DateBound(maxDate, dateFormat);
}

bool DateInput::inBounds(const QDate &day) const
{
    return FieldBounds::DateInBounds(day, m_min, m_max);
}

void DateInput::SetValue(const QVariant &value)
{
    m_value = QDateTime();
    if (value.typeId() == QMetaType::QDateTime) {
        m_value = value.toDateTime();
    } else if (value.typeId() == QMetaType::QDate) {
        m_value = QDateTime(value.toDate(), QTime(0, 0));
    } else if (!value.isNull()) {
        bool hasTime = false;
        m_value = ShownValueReader::ParseDate(value.toString(), m_format, hasTime);
    }
    // The bounds are for what the clerk types: a stored date shows as stored,
    // in the field's form where that form writes it back as the same date (a
    // year before 1950 in two digits does not: it shows in the window's form).
    if (m_value.isValid())
        setText(m_format.isEmpty() ? m_value.toString(DateText::ShownForm())
                                   : InputBounds::DateShown(m_value, m_format));
    else
        clear();
    setModified(false);
}

QVariant DateInput::Value() const
{
    if (text().trimmed().isEmpty())
        return QVariant();
    bool hasTime = false;
    QDateTime typed = ShownValueReader::ParseDate(text(), m_format, hasTime);
    // A date typed outside the bounds stays a text, refused by the save;
    // the stored date typed again is the stored date.
    if (!typed.isValid() || (!inBounds(typed.date()) && typed.date() != m_value.date()))
        return text();
    if (!hasTime && m_value.isValid())
        typed.setTime(m_value.time());
    return typed;
}

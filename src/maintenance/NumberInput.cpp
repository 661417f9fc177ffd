#include "maintenance/NumberInput.h"

#include "platform/fields/InputBounds.h"
#include "maintenance/ShownValueReader.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/NumberFormatText.h"

#include <QLocale>
#include "base/text/TaskVocabulary.h"

NumberInput::NumberInput(QWidget *parent) : QLineEdit(parent)
{
    // At the left, as every other box of the page and the grid's cells show
    // their values: a dialog standing over the right part of the page's first
    // column leaves the number's beginning in sight, as it does the others'.
    setPlaceholderText(QString(NullText));
}

void NumberInput::SetFormat(const QString &numberFormat, double minValue, double maxValue)
{
    m_format = numberFormat;
    m_min = minValue;
    m_max = maxValue;
}

bool NumberInput::inBounds(double value) const
{
    return InputBounds::NumberInBounds(value, m_min, m_max);
}

void NumberInput::SetValue(const QVariant &value)
{
    // The stored value's own digits, in plain decimals, whatever the
    // bounds: they hold for what the clerk types.
    const QString shown = value.isNull() ? QString() : NumberFormatText::PlainValue(value);
    m_stored.clear();
    if (ShownValueReader::ParseNumber(shown, m_stored))
        setText(shown);
    else
        clear();
    setModified(false);
    showFormatted();
}

QVariant NumberInput::Value() const
{
    const QString typed = typedText();
    if (typed.trimmed().isEmpty())
        return QVariant();
    // A number typed outside the bounds stays a text, refused by the save;
    // the stored number typed again is the stored number.
    QString plain;
    if (ShownValueReader::ParseNumber(typed, plain) &&
        (plain == m_stored || inBounds(DecimalText::ToDouble(plain))))
        return plain;
    return typed;
}

QString NumberInput::typedText() const
{
    return m_formatted ? m_typed : text();
}

void NumberInput::showFormatted()
{
    m_typed = text();
    m_formatted = false;
    QString plain;
    if (hasFocus() || m_format.isEmpty() || !ShownValueReader::ParseNumber(m_typed, plain))
        return;
    const bool modified = isModified();
    // In the program's one form, whatever the clerk's locale: the form the
    // input is read in when the clerk edits it; every digit of the number.
    setText(NumberFormatText::Display(m_format, plain, QLocale::c()));
    setModified(modified);
    m_formatted = true;
}

void NumberInput::focusInEvent(QFocusEvent *event)
{
    if (m_formatted) {
        // The number to edit, with the decimals its format always shows,
        // in the form the input reads; the selection the editor opened with
        // stays.
        const bool allSelected = hasSelectedText() && selectedText() == text();
        const bool modified = isModified();
        const QString edit = NumberFormatText::EditText(m_format, m_typed);
        m_formatted = false;
        setText(edit);
        setModified(modified);
        if (allSelected)
            selectAll();
    }
    QLineEdit::focusInEvent(event);
}

void NumberInput::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    showFormatted();
}

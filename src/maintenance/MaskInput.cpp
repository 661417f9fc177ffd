/*
 * Switches the line between two states: the input mask is on while the line is edited or holds a
 * value, and off with no text when Null is to show. Setting a mask or value and moving the focus
 * choose the state; m_mask keeps the mask while the line itself has none.
 */
#include "maintenance/MaskInput.h"

#include "base/text/TaskVocabulary.h"
#include "platform/fields/EditMask.h"

MaskInput::MaskInput(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(QString(NullText));
}

void MaskInput::SetMask(const QString &mask, bool allowsNull, bool keepsPunctuation)
{
    m_mask = mask;
    m_allowsNull = allowsNull;
    m_keepsPunctuation = keepsPunctuation;
    setInputMask(EditMask::InputMask(mask));
    showNullWhenEmpty();
}

void MaskInput::SetValue(const QString &value)
{
    if (!m_mask.isEmpty())
        setInputMask(EditMask::InputMask(m_mask));
    setText(value);
    if (!hasFocus())
        showNullWhenEmpty();
}

QString MaskInput::Value() const
{
    // Without an input mask the field is either unmasked or showing Null, whose text is empty.
    if (inputMask().isEmpty())
        return text();
    return ValueOf(*this, m_mask, m_keepsPunctuation);
}

QString MaskInput::ValueOf(const QLineEdit &line, const QString &mask, bool keepsPunctuation)
{
    const QString value = EditMask::ValueOf(line.displayText(), mask);
    // Emptiness is judged without the literals, so punctuation alone never counts as a value.
    return keepsPunctuation && !value.isEmpty() ? EditMask::FromInput(line.text()) : value;
}

void MaskInput::focusInEvent(QFocusEvent *event)
{
    if (inputMask().isEmpty() && !m_mask.isEmpty() && text().isEmpty()) {
        setInputMask(EditMask::InputMask(m_mask));
        setCursorPosition(0);
    }
    QLineEdit::focusInEvent(event);
}

void MaskInput::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    showNullWhenEmpty();
}

void MaskInput::showNullWhenEmpty()
{
    if (!m_allowsNull || m_mask.isEmpty() || !Value().isEmpty())
        return;
    // Without the mask the line is empty and shows its placeholder.
    const bool modified = isModified();
    setInputMask(QString());
    clear();
    // Clearing the text resets the modified flag, so it is put back.
    setModified(modified);
}

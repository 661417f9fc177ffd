#include "platform/ui/EnteredLineEdit.h"

#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

EnteredLineEdit::EnteredLineEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed = true; });
}

bool EnteredLineEdit::TakeBack()
{
    if (!m_typed)
        return false;
    m_typed = false;
    takeBack();
    return true;
}

void EnteredLineEdit::takeBack()
{
    setText(m_enteredText);
    setModified(m_enteredModified);
    selectAll();
}

void EnteredLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_selectOnPress = event->reason() == Qt::MouseFocusReason;
    // Back from a pop-up (a calendar, a menu) or another window (a message
    // box) the clerk is still within the input.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    m_enteredText = text();
    m_enteredModified = isModified();
    m_typed = false;
    entered();
    selectAll();
}

void EnteredLineEdit::mousePressEvent(QMouseEvent *event)
{
    const bool entering = m_selectOnPress || !hasFocus();
    QLineEdit::mousePressEvent(event);
    // The click that enters the input selects its text, as a tab does; a
    // click into an input already entered places the cursor.
    if (entering && event->button() == Qt::LeftButton)
        selectAll();
    m_selectOnPress = false;
}

void EnteredLineEdit::keyPressEvent(QKeyEvent *event)
{
    const bool dialogs = qobject_cast<QDialog *>(window()) != nullptr;
    if (event->matches(QKeySequence::Cancel) && !dialogs && !isReadOnly() && TakeBack()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

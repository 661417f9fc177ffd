/*
 * Puts itself into the caller's prompter slot, so that code using the slot reaches this object
 * without knowing it. Messages and error reports are queued in one list; everything else is
 * forwarded to the prompter found in the slot. Release, called directly or by the destructor,
 * restores the slot and then plays the queue back.
 */
#include "platform/ui/HeldMessages.h"

#include <utility>

// The slot is kept by reference and written again on release, so it must outlive this object.
// Nested holders must be released innermost first, as each puts back the prompter it found.
HeldMessages::HeldMessages(Prompter *&slot) : m_slot(slot), m_prompter(slot)
{
    // Without a prompter nothing is shown; nothing is held either.
    if (m_prompter)
        m_slot = this;
    else
        m_released = true;
}

HeldMessages::~HeldMessages()
{
    Release();
}

void HeldMessages::Release()
{
    // Makes a second call harmless, such as the destructor's after an explicit Release, and keeps
    // a null prompter from being used.
    if (std::exchange(m_released, true))
        return;
    m_slot = m_prompter;
    // A box shown from here on goes straight to the prompter.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &h : held) {
        if (h.errorReport)
            m_prompter->showErrorReport(h.caption, h.text);
        else
            m_prompter->showMessage(h.icon, h.caption, h.text);
    }
}

void HeldMessages::doShowMessage(MessageIcon icon, const QString &caption, const QString &text)
{
    m_held.append({false, icon, caption, text});
}

bool HeldMessages::doAskYesNo(const QString &caption, const QString &text, bool defaultYes)
{
    // The caller needs the answer to go on, so a question can appear before messages queued
    // earlier.
    return m_prompter->askYesNo(caption, text, defaultYes);
}

DialogResult HeldMessages::doAskYesNoCancel(const QString &caption, const QString &text)
{
    return m_prompter->askYesNoCancel(caption, text);
}

DialogResult HeldMessages::doAskSaveDiscardCancel(const QString &caption, const QString &text)
{
    return m_prompter->askSaveDiscardCancel(caption, text);
}

void HeldMessages::doShowErrorReport(const QString &caption, const QString &text)
{
    // The icon only fills the entry: Release shows an error report without one.
    m_held.append({true, MessageIcon::Critical, caption, text});
}

QString HeldMessages::doAskText(const QString &caption, const QString &label, const QString &initial,
                                bool *ok)
{
    return m_prompter->askText(caption, label, initial, ok);
}

QString HeldMessages::doOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    return m_prompter->openFileName(parent, caption, dir, filter);
}

QString HeldMessages::doSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    return m_prompter->saveFileName(parent, caption, dir, filter);
}

int HeldMessages::doExecDialog(QDialog *dialog)
{
    return m_prompter->execDialog(dialog);
}

void HeldMessages::doShowMessageModeless(MessageIcon icon, const QString &caption, const QString &text)
{
    m_prompter->showMessageModeless(icon, caption, text);
}

void HeldMessages::doShowErrorReportModeless(const QString &caption, const QString &text)
{
    m_prompter->showErrorReportModeless(caption, text);
}

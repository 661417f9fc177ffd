#pragma once

// The prompter the map link lends the program while it handles a reply of
// the listener: the message boxes and error reports a reply raises are
// shown without waiting to be closed, so that the replies after it are
// read and handled while they stand. Questions and dialogs, which need an
// answer, go to the program's prompter as they are.

#include "platform/ui/Prompter.h"

class ReplyPrompter : public Prompter {
public:
    void SetInner(Prompter *inner) { m_inner = inner; }
    Prompter *Inner() const { return m_inner; }

protected:
    void doShowMessage(MessageIcon icon, const QString &caption, const QString &text) override
    {
        m_inner->showMessageModeless(icon, caption, text);
    }
    void doShowErrorReport(const QString &caption, const QString &text) override
    {
        m_inner->showErrorReportModeless(caption, text);
    }
    void doShowMessageModeless(MessageIcon icon, const QString &caption, const QString &text) override
    {
        m_inner->showMessageModeless(icon, caption, text);
    }
    void doShowErrorReportModeless(const QString &caption, const QString &text) override
    {
        m_inner->showErrorReportModeless(caption, text);
    }
    bool doAskYesNo(const QString &caption, const QString &text, bool defaultYes) override
    {
        return m_inner->askYesNo(caption, text, defaultYes);
    }
    DialogResult doAskYesNoCancel(const QString &caption, const QString &text) override
    {
        return m_inner->askYesNoCancel(caption, text);
    }
    // The same question with the same buttons as on every other path.
    DialogResult doAskSaveDiscardCancel(const QString &caption, const QString &text) override
    {
        return m_inner->askSaveDiscardCancel(caption, text);
    }
    QString doAskText(const QString &caption, const QString &label, const QString &initial, bool *ok) override
    {
        return m_inner->askText(caption, label, initial, ok);
    }
    QString doOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                           const QString &filter) override
    {
        return m_inner->openFileName(parent, caption, dir, filter);
    }
    QString doSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                           const QString &filter) override
    {
        return m_inner->saveFileName(parent, caption, dir, filter);
    }
    int doExecDialog(QDialog *dialog) override { return m_inner->execDialog(dialog); }

private:
    Prompter *m_inner = nullptr;
};

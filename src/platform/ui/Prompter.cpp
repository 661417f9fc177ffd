/*
 * Wraps each request to the user in the same two guards before the virtual do... method of the
 * actual prompter carries it out. The guards live until that method returns, so the ordinary
 * pointer stays for as long as the box is open. Implementations therefore override the do...
 * methods, and callers use these.
 */
#include "platform/ui/Prompter.h"

#include "platform/ui/OrdinaryPointer.h"
#include "platform/ui/StandingBox.h"

void Prompter::showMessage(MessageIcon icon, const QString &caption, const QString &text)
{
    // Declared first and so destroyed last: the pointers come back only after the StandingBox has
    // ended.
    const OrdinaryPointer pointer;
    const StandingBox box;
    doShowMessage(icon, caption, text);
}

bool Prompter::askYesNo(const QString &caption, const QString &text, bool defaultYes)
{
    const OrdinaryPointer pointer;
    const StandingBox box;
    return doAskYesNo(caption, text, defaultYes);
}

DialogResult Prompter::askYesNoCancel(const QString &caption, const QString &text)
{
    const OrdinaryPointer pointer;
    const StandingBox box;
    return doAskYesNoCancel(caption, text);
}

DialogResult Prompter::askSaveDiscardCancel(const QString &caption, const QString &text)
{
    const OrdinaryPointer pointer;
    const StandingBox box;
    return doAskSaveDiscardCancel(caption, text);
}

void Prompter::showErrorReport(const QString &caption, const QString &text)
{
    const OrdinaryPointer pointer;
    const StandingBox box;
    // A holding prompter may merely queue the text here; its later replay comes through this
    // method again on the real prompter, with fresh guards.
    doShowErrorReport(caption, text);
}

QString Prompter::askText(const QString &caption, const QString &label, const QString &initial, bool *ok)
{
    const OrdinaryPointer pointer;
    const StandingBox box;
    return doAskText(caption, label, initial, ok);
}

QString Prompter::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                               const QString &filter)
{
    const OrdinaryPointer pointer;
    const StandingBox box;
    return doOpenFileName(parent, caption, dir, filter);
}

QString Prompter::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                               const QString &filter)
{
    const OrdinaryPointer pointer;
    const StandingBox box;
    return doSaveFileName(parent, caption, dir, filter);
}

int Prompter::execDialog(QDialog *dialog)
{
    const OrdinaryPointer pointer;
    const StandingBox box;
    // The result is taken before the guards are undone.
    return doExecDialog(dialog);
}

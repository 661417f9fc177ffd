#pragma once

// The prompter of the running program: real message boxes and dialogs.

#include "platform/ui/Prompter.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>

class QtPrompter : public Prompter {
public:
    static QString StartFolder(const QString &dir);
    // The extension a filter's first pattern names ("PDF (*.pdf)" gives
    // "pdf"); empty when it names none ("All Files (*.*)", "*").
    static QString DefaultSuffix(const QString &filter);
    static constexpr int MaxModeless = 10;

protected:
    void doShowMessage(MessageIcon icon, const QString &caption, const QString &text) override;
    bool doAskYesNo(const QString &caption, const QString &text, bool defaultYes) override;
    DialogResult doAskYesNoCancel(const QString &caption, const QString &text) override;
    DialogResult doAskSaveDiscardCancel(const QString &caption, const QString &text) override;
    void doShowErrorReport(const QString &caption, const QString &text) override;
    QString doAskText(const QString &caption, const QString &label, const QString &initial,
                      bool *ok) override;
    // The file dialogs open in the folder given, or in the clerk's home
    // folder without one (never in the folder the program was started
    // from). A name typed into the save dialog without an extension gets
    // the extension of the chosen filter's first pattern ("*.pdf").
    QString doOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                           const QString &filter) override;
    QString doSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                           const QString &filter) override;
    int doExecDialog(QDialog *dialog) override;
    // A box that shows the same text as one still standing is not shown
    // again, and at most MaxModeless stand at once.
    void doShowMessageModeless(MessageIcon icon, const QString &caption, const QString &text) override;
    void doShowErrorReportModeless(const QString &caption, const QString &text) override;

private:
    void showModeless(QMessageBox *box);

    QList<QPointer<QMessageBox>> m_modeless;
};

#pragma once

// The prompter of the running program: real message boxes and dialogs.

#include "platform/ui/Prompter.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>

class QtPrompter : public Prompter {
public:
    void showMessage(MessageIcon icon, const QString &caption, const QString &text) override;
    bool askYesNo(const QString &caption, const QString &text, bool defaultYes = true) override;
    DialogResult askYesNoCancel(const QString &caption, const QString &text) override;
    void showErrorReport(const QString &caption, const QString &text) override;
    QString askText(const QString &caption, const QString &label, const QString &initial, bool *ok) override;
    // The file dialogs open in the folder given, or in the clerk's home
    // folder without one (never in the folder the program was started
    // from). A name typed into the save dialog without an extension gets
    // the extension of the chosen filter's first pattern ("*.pdf").
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    static QString StartFolder(const QString &dir);
    // The extension a filter's first pattern names ("PDF (*.pdf)" gives
    // "pdf"); empty when it names none ("All Files (*.*)", "*").
    static QString DefaultSuffix(const QString &filter);
    int execDialog(QDialog *dialog) override;
    // A box that shows the same text as one still standing is not shown
    // again, and at most MaxModeless stand at once.
    void showMessageModeless(MessageIcon icon, const QString &caption, const QString &text) override;
    void showErrorReportModeless(const QString &caption, const QString &text) override;
    static constexpr int MaxModeless = 10;

private:
    void showModeless(QMessageBox *box);

    QList<QPointer<QMessageBox>> m_modeless;
};

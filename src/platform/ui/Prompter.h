#pragma once

// The one seam through which the program asks the user anything: message
// boxes, questions, file dialogs and modal dialogs. The program shows real
// boxes through QtPrompter; tests install a scripted prompter that records
// every text and gives planned answers, so that no test blocks on a window.

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

enum class MessageIcon { Information, Warning, Critical, Question };

// Results of modal dialogs and questions.
enum class DialogResult { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class Prompter {
public:
    virtual ~Prompter() = default;

    // A box with one OK button.
    virtual void showMessage(MessageIcon icon, const QString &caption, const QString &text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const QString &caption, const QString &text, bool defaultYes = true) = 0;
    // Yes/No/Cancel; returns Yes, No or Cancel.
    virtual DialogResult askYesNoCancel(const QString &caption, const QString &text) = 0;
    // The error dialog of the error-report component.
    virtual void showErrorReport(const QString &caption, const QString &text) = 0;
    // A line of text from the user; empty and ok=false when cancelled.
    virtual QString askText(const QString &caption, const QString &label, const QString &initial,
                            bool *ok) = 0;
    // Common file dialogs; empty when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) = 0;
    // Shows a dialog modally and returns its QDialog::exec() result.
    virtual int execDialog(QDialog *dialog) = 0;

    // A box with one OK button, and the error dialog, shown without waiting
    // for them to be closed: the program goes on while they stand. By
    // default they wait like the others.
    virtual void showMessageModeless(MessageIcon icon, const QString &caption, const QString &text)
    {
        showMessage(icon, caption, text);
    }
    virtual void showErrorReportModeless(const QString &caption, const QString &text)
    {
        showErrorReport(caption, text);
    }
};

#pragma once

// The one seam through which the program asks the user anything: message
// boxes, questions, file dialogs and modal dialogs. The program shows real
// boxes through QtPrompter; tests install a scripted prompter that records
// every text and gives planned answers, so that no test blocks on a window.

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

enum class MessageIcon { Information, Warning, Critical, Question };

// Results of modal dialogs and questions.
enum class DialogResult { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class Prompter {
public:
    Prompter();
    virtual ~Prompter();
    // A copy holds the boxes the original held and is told of boxes
    // answered on its own.
    Prompter(const Prompter &other);
    Prompter &operator=(const Prompter &other);

    // Every box and dialog that waits for the clerk shows the ordinary
    // pointer while it stands, whatever the command that shows it has set;
    // the command's pointer comes back when the box is answered.

    // A box with one OK button.
    void showMessage(MessageIcon icon, const QString &caption, const QString &text);
    // A Yes/No question; true for Yes.
    bool askYesNo(const QString &caption, const QString &text, bool defaultYes = true);
    // Yes/No/Cancel; returns Yes, No or Cancel.
    DialogResult askYesNoCancel(const QString &caption, const QString &text);
    // A question about unsaved work, with the buttons Save, Discard and
    // Cancel; returns Yes for Save, No for Discard, else Cancel. By default
    // it is asked as a Yes/No/Cancel question.
    DialogResult askSaveDiscardCancel(const QString &caption, const QString &text);
    // The error dialog of the error-report component.
    void showErrorReport(const QString &caption, const QString &text);
    // A line of text from the user; empty and ok=false when cancelled.
    QString askText(const QString &caption, const QString &label, const QString &initial, bool *ok);
    // Common file dialogs; empty when cancelled.
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
    // Shows a dialog modally and returns its QDialog::exec() result.
    int execDialog(QDialog *dialog);

    // A box with one OK button, and the error dialog, shown without waiting
    // for them to be closed: the program goes on while they stand. By
    // default they wait like the others. One box at a time: asked for while
    // another box or question stands, such a box is shown once the last one
    // standing is answered.
    void showMessageModeless(MessageIcon icon, const QString &caption, const QString &text);
    void showErrorReportModeless(const QString &caption, const QString &text);

protected:
    // What each kind of prompter does to show the box.
    virtual void doShowMessage(MessageIcon icon, const QString &caption, const QString &text) = 0;
    virtual bool doAskYesNo(const QString &caption, const QString &text, bool defaultYes) = 0;
    virtual DialogResult doAskYesNoCancel(const QString &caption, const QString &text) = 0;
    virtual void doShowErrorReport(const QString &caption, const QString &text) = 0;
    virtual QString doAskText(const QString &caption, const QString &label, const QString &initial,
                              bool *ok) = 0;
    virtual QString doOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter) = 0;
    virtual QString doSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter) = 0;
    virtual int doExecDialog(QDialog *dialog) = 0;
    virtual DialogResult doAskSaveDiscardCancel(const QString &caption, const QString &text)
    {
        return doAskYesNoCancel(caption, text);
    }
    virtual void doShowMessageModeless(MessageIcon icon, const QString &caption, const QString &text)
    {
        showMessage(icon, caption, text);
    }
    virtual void doShowErrorReportModeless(const QString &caption, const QString &text)
    {
        showErrorReport(caption, text);
    }

private:
    struct HeldBox {
        bool errorReport = false;
        MessageIcon icon = MessageIcon::Information;
        QString caption;
        QString text;
    };
    void showHeld();

    QList<HeldBox> m_held; // boxes asked for while another stood, in order
};

#pragma once

// Stands in for the program's prompter while a command's transaction is
// open: a box with one OK button and the error dialog asked for meanwhile
// are held and shown, in their order, once the transaction has ended. A box
// standing inside the transaction would keep its locks (on SQLite the one
// writer's lock) while the clerk reads it, and another clerk's program
// would wait for the clerk. Questions and dialogs go through at once.
//
//   HeldMessages held(state.prompter);
//   { TransactionGuard guard(...); ... }
//   held.Release();

#include "platform/ui/Prompter.h"

#include <QList>

class HeldMessages : public Prompter {
public:
    // Takes the place of the prompter the slot holds until released.
    explicit HeldMessages(Prompter *&slot);
    ~HeldMessages() override;
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // Gives the slot its prompter back and shows what was held.
    void Release();

protected:
    void doShowMessage(MessageIcon icon, const QString &caption, const QString &text) override;
    bool doAskYesNo(const QString &caption, const QString &text, bool defaultYes) override;
    DialogResult doAskYesNoCancel(const QString &caption, const QString &text) override;
    DialogResult doAskSaveDiscardCancel(const QString &caption, const QString &text) override;
    void doShowErrorReport(const QString &caption, const QString &text) override;
    QString doAskText(const QString &caption, const QString &label, const QString &initial,
                      bool *ok) override;
    QString doOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                           const QString &filter) override;
    QString doSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                           const QString &filter) override;
    int doExecDialog(QDialog *dialog) override;
    void doShowMessageModeless(MessageIcon icon, const QString &caption, const QString &text) override;
    void doShowErrorReportModeless(const QString &caption, const QString &text) override;

private:
    struct Held {
        bool errorReport;
        MessageIcon icon;
        QString caption;
        QString text;
    };

    Prompter *&m_slot;
    Prompter *m_prompter;
    bool m_released = false;
    QList<Held> m_held;
};

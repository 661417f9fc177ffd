#pragma once

// A prompter for tests: records every box it is asked to show and answers
// from a queue of planned answers. Modal dialogs are handed to a planned
// handler (which may drive the dialog with QTest) instead of blocking.

#include "platform/ui/Prompter.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class ScriptedPrompter : public Prompter {
public:
    // Fails the running test for each box that waited for the clerk under
    // the program's pointer and was not taken (below) before.
    ~ScriptedPrompter() override;
    enum class Kind {
        Message,
        YesNo,
        YesNoCancel,
        SaveDiscardCancel,
        ErrorReport,
        Text,
        OpenFile,
        SaveFile,
        Dialog
    };
    struct Shown {
        Kind kind;
        MessageIcon icon = MessageIcon::Information;
        QString caption;
        QString text;
        // Shown without waiting to be closed: it stands while the program goes on.
        bool modeless = false;
        // The pointer the program set over the box as it was shown (an
        // override cursor's shape); none when it showed the ordinary pointer.
        std::optional<Qt::CursorShape> pointer;
    };

    // Planned answers, used in order; when a queue is empty the default applies
    // (No for questions, Cancel for dialogs and file choices).
    void planYesNo(bool yes) { m_yesNo.enqueue(yes); }
    void planYesNoCancel(DialogResult r) { m_yesNoCancel.enqueue(r); }
    // Yes saves, No discards; unplanned, the work is discarded (the program
    // goes on as it would without the question).
    void planSaveDiscardCancel(DialogResult r) { m_saveDiscardCancel.enqueue(r); }
    void planText(const QString &text, bool ok = true) { m_texts.enqueue({text, ok}); }
    void planFile(const QString &path) { m_files.enqueue(path); }
    // The handler gets the dialog before it would be shown and returns the exec() result.
    void planDialog(std::function<int(QDialog *)> handler) { m_dialogs.enqueue(std::move(handler)); }
    // Drops the planned dialogs no dialog took (a command that ended before
    // its dialog showed).
    void dropPlannedDialogs() { m_dialogs.clear(); }

    // Runs while each modal box stands, before it is answered: a test turns
    // the event loop here as a modal box would.
    std::function<void(const Shown &)> whileShown;

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QStringList textsOf(Kind kind) const;
    void clear() { m_shown.clear(); }
    // Every box that waited for the clerk under a pointer the program had
    // set (the hourglass of a command at work) since the last take, kept
    // past clear().
    QList<Shown> takeShownUnderProgramPointer() { return std::exchange(m_underPointer, {}); }
    // The folder each file chooser was asked to open in, in order.
    const QStringList &fileDirs() const { return m_fileDirs; }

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
    void record(const Shown &shown);

    QList<Shown> m_shown;
    QList<Shown> m_underPointer;
    QQueue<bool> m_yesNo;
    QQueue<DialogResult> m_yesNoCancel;
    QQueue<DialogResult> m_saveDiscardCancel;
    QQueue<QPair<QString, bool>> m_texts;
    QQueue<QString> m_files;
    QStringList m_fileDirs;
    QQueue<std::function<int(QDialog *)>> m_dialogs;
};

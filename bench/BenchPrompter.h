#pragma once

// The benchmarks' prompter: no window ever shows. Texts are counted (the
// start's "Not Connected" notice when no map listener runs is expected);
// questions are answered No. With BENCH_VERBOSE set, each text is printed.

#include "platform/ui/Prompter.h"

#include <QDialog>

#include <cstdio>

class BenchPrompter : public Prompter {
public:
    int shown = 0;

protected:
    void doShowMessage(MessageIcon, const QString &caption, const QString &text) override
    {
        say(caption, text);
    }
    bool doAskYesNo(const QString &caption, const QString &text, bool) override
    {
        say(caption, text);
        return false;
    }
    DialogResult doAskYesNoCancel(const QString &caption, const QString &text) override
    {
        say(caption, text);
        return DialogResult::Cancel;
    }
    void doShowErrorReport(const QString &caption, const QString &text) override { say(caption, text); }
    QString doAskText(const QString &caption, const QString &label, const QString &, bool *ok) override
    {
        say(caption, label);
        if (ok)
            *ok = false;
        return QString();
    }
    QString doOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString doSaveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    int doExecDialog(QDialog *) override { return QDialog::Rejected; }

private:
    // BENCH_VERBOSE set: each text on the error output.
    void say(const QString &caption, const QString &text)
    {
        ++shown;
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
    }
};

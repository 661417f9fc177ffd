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

    void showMessage(MessageIcon, const QString &caption, const QString &text) override
    {
        say(caption, text);
    }
    bool askYesNo(const QString &caption, const QString &text, bool) override
    {
        say(caption, text);
        return false;
    }
    DialogResult askYesNoCancel(const QString &caption, const QString &text) override
    {
        say(caption, text);
        return DialogResult::Cancel;
    }
    void showErrorReport(const QString &caption, const QString &text) override { say(caption, text); }
    QString askText(const QString &caption, const QString &label, const QString &, bool *ok) override
    {
        say(caption, label);
        if (ok)
            *ok = false;
        return QString();
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    int execDialog(QDialog *) override { return QDialog::Rejected; }

private:
    // BENCH_VERBOSE set: each text on the error output.
    void say(const QString &caption, const QString &text)
    {
        ++shown;
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(text));
    }
};

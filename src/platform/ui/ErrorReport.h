#pragma once

// The error dialog: shows an error text with a caption and returns when the
// user closes it. A new object serves each error.

#include <QString>

class Prompter;

class ErrorReport {
public:
    explicit ErrorReport(Prompter *prompter);

    // Shows text with title as caption. The two flags are kept for the
    // callers' sake; this dialog looks the same whatever they are.
    void ShowError(const QString &text, const QString &title, bool third, bool fourth);

private:
    Prompter *m_prompter;
};

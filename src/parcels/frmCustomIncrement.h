#pragma once

// "Increment Amount": asks how many parcels the multiple increment adds.

#include <QDialog>

class QLineEdit;
class QPushButton;
struct ProgramState;

class frmCustomIncrement : public QDialog {
    Q_OBJECT
public:
    explicit frmCustomIncrement(ProgramState &state, QWidget *parent = nullptr);

    QLineEdit *txtFolder() const { return m_txtFolder; }
    QPushButton *cmdCreate() const { return m_cmdCreate; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }

    // The entered count as text; "0" when cancelled or closed.
    QString Result() const { return m_result; }
    // Shows the dialog modally through the prompter and returns the result.
    QString ShowDialog();

    void cmdCreate_Click();
    void cmdCancel_Click();

    // The count the multiple increment runs: 0 for "0", a negative or a
    // cancelled entry; false when the text is no whole number of the
    // program's range (-32768 to 32767).
    static bool ParseCount(const QString &result, int &count);

private:
    ProgramState &m_state;
    QLineEdit *m_txtFolder = nullptr;
    QPushButton *m_cmdCreate = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QString m_result = "0";
};

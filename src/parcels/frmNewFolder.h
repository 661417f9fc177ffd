#pragma once

// The small dialog that asks for the value of a new folder's PIN segment,
// entered through a masked input.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
struct ProgramState;

class frmNewFolder : public QDialog {
    Q_OBJECT
public:
    explicit frmNewFolder(ProgramState &state, QWidget *parent = nullptr);

    // The Name of the segment being created; set before the dialog is shown.
    QString myType;

    QLabel *lblBlurb() const { return m_lblBlurb; }
    // The question above the input; each carriage return in it starts a new
    // line of the label.
    void SetBlurb(const QString &question);
    QLineEdit *txtFolder() const { return m_txtFolder; }

    // Shows the dialog modally: the text accepted by Create, or "" when the
    // dialog was closed any other way.
    QString GetAnswer();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdCreate_Click();

    ProgramState &m_state;
    QLabel *m_lblBlurb;
    QLineEdit *m_txtFolder;
    QPushButton *m_cmdCreate;
    QString m_answer;
};

#pragma once

// A fixed dialog that offers one choice from a drop-down list inside a
// captioned frame, with an OK and a Cancel button under it. Its result code
// is Cancel (2) from the start and OK (1) after OK; both buttons hide the
// dialog, and closing it by its frame leaves Cancel. The dialogs of the
// program name its parts through the Parts they pass in.

#include "platform/ui/Prompter.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

class ListChoiceDialog : public QDialog {
    Q_OBJECT
public:
    struct Parts {
        QString objectName, caption;
        QString frameName, frameCaption;
        QString listName;
        QString okCaption, cancelCaption;
    };
    ListChoiceDialog(const Parts &parts, QWidget *owner);

    int Result() const { return static_cast<int>(m_result); }
    QGroupBox *Frame() const { return m_frame; }
    QComboBox *List() const { return m_list; }
    QPushButton *cmdOK() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }

    virtual void cmdOK_Click();
    void cmdCancel_Click();

private:
    QGroupBox *m_frame;
    QComboBox *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    DialogResult m_result = DialogResult::Cancel;
};

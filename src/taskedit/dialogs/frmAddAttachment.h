#pragma once

// The modal dialog in which one attachment of a task or a parcel is added or
// edited: name, type, date attached and file. OK is enabled while the name
// and the type are filled in and the date is valid; an empty file path is
// asked about on OK.

#include "taskedit/page/TaskTypes.h"

#include <QDialog>
#include <QVariantMap>

class QComboBox;
class TypedDateEdit;
class QLineEdit;
class QPushButton;
struct ProgramState;

class frmAddAttachment : public QDialog {
    Q_OBJECT
public:
    explicit frmAddAttachment(ProgramState &state, QWidget *parent = nullptr);

    // attachment empty to add one, else the record to edit ("AttachName",
    // "AttachType", "AttachDate", "AttachPath"; "AttachTypeID" is not
    // read). 1 after OK with attachment replaced by a record of all five
    // items, 2 after Cancel (0 when closed otherwise) with it unchanged.
    // An "AttachDate" that cannot be read as a date throws.
    int ShowDialog(bool isTask, const QList<TaskTypes::Entry> &types, QVariantMap &attachment);
    void EnableOK();

    // The record the controls hold.
    QVariantMap Record() const;

private:
    void cmdOK_Click();
    void cmdBrowse_Click();

    ProgramState &m_state;
    QLineEdit *m_txtName = nullptr;
    QComboBox *m_cboType = nullptr;
    TypedDateEdit *m_dtDate = nullptr;
    QLineEdit *m_txtLocation = nullptr;
    QPushButton *m_cmdOK = nullptr;
    int m_result = 0;
};

#pragma once

// The dialog that asks for a point class of the kind a parcel needs:
// "Select <PointType> Class Type" with the list cboPointClassType of class
// names (item data: class codes) in the frame fraClassCode, and the buttons
// cmdOK and cmdCancel. OK is enabled only while a class is chosen. The
// result is Cancel (2) from the start, OK (1) after OK; both buttons hide
// the dialog, and closing it by its frame leaves Cancel.

#include "platform/Prompter.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

class frmSelectPointClass : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectPointClass(QWidget *owner = nullptr);

    // Puts the type text in place of "<PointType>" in both captions.
    void SetPointType(const QString &typeText);
    void AddClass(const QString &name, long code);
    // Selects the entry at index; -1 selects none.
    void SelectClass(int index);
    long Result() const { return static_cast<long>(m_result); }
    // The item data of the selected entry; false when none is selected.
    bool SelectedCode(long &code) const;

    QComboBox *cboPointClassType() const { return m_classes; }
    QPushButton *cmdOK() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void updateOk();

    QGroupBox *m_frame;
    QComboBox *m_classes;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    DialogResult m_result = DialogResult::Cancel;
};

#pragma once

#include "reports/GenealogyReportWalk.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct ProgramState;

// The genealogy report settings: a parcel number, which sides of its
// genealogy to walk and how many generations, and the order of the tasks.
// Build Report walks the genealogy and shows the report "Genealogy Standard".
class frmReportBuilderGn : public QDialog {
    Q_OBJECT
public:
    explicit frmReportBuilderGn(ProgramState &state, QWidget *owner = nullptr);

    // Prepares the dialog for the PIN; true when it can be shown or pressed.
    bool Initialize(const QString &pin);
    void txtParcelNumber_Change();
    void cmdBuildReport_Click();

    GenealogyReportWalk::Settings Settings() const;

private:
    ProgramState &m_state;
    QLineEdit *m_txtParcelNumber = nullptr;
    QCheckBox *m_chkShowChildren = nullptr;
    QCheckBox *m_chkShowParents = nullptr;
    QComboBox *m_cboChildrenGen = nullptr;
    QComboBox *m_cboParentGen = nullptr;
    QComboBox *m_cboSortBy = nullptr;
    QComboBox *m_cboSortOrder = nullptr;
    QPushButton *m_cmdBuildReport = nullptr;
};

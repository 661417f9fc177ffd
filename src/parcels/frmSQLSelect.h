#pragma once

// The parcel search dialog "Select Records": a field, up to four values and
// the choice between the whole county and the selected folder. OK runs the
// search (ParcelSearch) and closes the dialog; the last search is offered
// again the next time, the first value selected so that typing replaces it.

#include "parcels/ParcelSearch.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSQLSelect : public QDialog {
    Q_OBJECT
public:
    static constexpr int ValueBoxes = 4;

    // `selectedTreePin` gives the PIN prefix of the folder selected in the tree.
    frmSQLSelect(ProgramState &state, ParcelSearch::ShowRows showRows,
                 std::function<QString()> selectedTreePin, QWidget *parent = nullptr);

    QComboBox *cboFields() const { return m_cboFields; }
    QLineEdit *txtSQL(int index) const { return m_txtSQL[index]; }
    QCheckBox *chkWholeCounty() const { return m_chkWholeCounty; }
    QPushButton *cmdOK() const { return m_cmdOK; }

    void Form_Load();
    void cmdOK_Click();

private:
    void build();
    void load();
    void txtSQL_Change();
    void selectColumn(const QString &columnName);

    ProgramState &m_state;
    ParcelSearch m_search;
    std::function<QString()> m_selectedTreePin;
    QLabel *m_lblExamples = nullptr;
    QComboBox *m_cboFields = nullptr;
    QLineEdit *m_txtSQL[ValueBoxes] = {};
    QCheckBox *m_chkWholeCounty = nullptr;
    QPushButton *m_cmdOK = nullptr;
};

#pragma once

// The "Parent Condo Common Parcel" dialog: the user chooses the common area
// to which condominium units without a known parent belong. OK and Cancel
// only hide the dialog; its result stays readable until it is deleted.

#include "taskedit/CondoCommonAreaList.h"

#include <QDialog>
#include <QList>
#include <QSqlRecord>
#include <QString>

class QComboBox;
class QPushButton;
struct ProgramState;

class frmCondo : public QDialog {
    Q_OBJECT
public:
    explicit frmCondo(ProgramState &state, QWidget *parent = nullptr);

    // Lists the common areas of the rows (parcel type 1) and lets the user
    // choose one. Returns 0, leaving parentId and parentPin as they are,
    // when rows is null or holds no common area; else the dialog's result:
    // 1 OK (parentId and parentPin the chosen area's), 2 Cancel or the
    // window closed (parentId -1, parentPin empty). Throws ProgramError 3265
    // when a row lacks one of the columns read.
    long SelectCondoCommonParcel(QWidget *owner, const QList<QSqlRecord> *rows, long &parentId,
                                 QString &parentPin);

    // 1 OK, 2 Cancel; 2 from the start.
    long Result() const { return m_result; }

private:
    void cmdOK_Click();
    void cmdCancel_Click();

    ProgramState &m_state;
    QComboBox *m_cboCondoCommonArea;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    QList<CondoCommonAreaList::Entry> m_entries;
    long m_result = 2;
};

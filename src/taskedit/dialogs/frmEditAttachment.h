#pragma once

// "Attachments": the modal editor of the create-task page's pending
// attachments. A grid "grdAttach" of Name, Date (the date input
// "txtDateEditor"), Type (a list of the attachment types), File (its button
// opens the file chooser) and ID, with an empty new-row line at its end:
// typing a name, a date or a file there (or accepting the date the Date
// input opens on) begins a row with the first type and today's date;
// choosing a type there begins one of that type, dated today. "Remove", "OK" (names required; missing files
// asked about) and "Cancel". The ID column is hidden; the dialog may be
// enlarged, the File column taking the room.

#include "taskedit/dialogs/CtAttachmentList.h"
#include "taskedit/page/TaskTypes.h"

#include <QDialog>

class DateCellDelegate;
class QComboBox;
class QPushButton;
class QTableWidget;
struct ProgramState;

class frmEditAttachment : public QDialog {
    Q_OBJECT
public:
    frmEditAttachment(ProgramState &state, const QList<TaskTypes::Entry> &types, QWidget *parent = nullptr);

    // 1 after OK with rows replaced by the edited ones, 2 after Cancel, 0
    // when closed without a button; rows change only on 1.
    int EditAttachments(QList<CtAttachmentList::Row> &rows);

    // The rows as the grid holds them, the new-row line left out.
    QList<CtAttachmentList::Row> EditedRows() const;

private:
    void layoutColumns();
    void fitColumns();
    void load(const QList<CtAttachmentList::Row> &rows);
    void addRow(const CtAttachmentList::Row &row);
    void fillRow(int r, const CtAttachmentList::Row &row);
    // The Type list of row r: the types, none chosen.
    QComboBox *addTypeList(int r);
    void addNewRowLine();
    void cellChanged(int row, int column);
    void typeChosen(QComboBox *type);
    // The new-row line (row) becomes a row with these values.
    void beginRow(int row, const CtAttachmentList::Row &begun);
    void cmdRemove_Click();
    void grdAttach_ButtonClick(int row);
    void cmdOK_Click();
    // Whether the rows may be taken: every one named, a missing file agreed to.
    bool rowsComplete(const QList<CtAttachmentList::Row> &rows);
    // A cell still in edit is taken into the grid first.
    void commitOpenEdit();
    int lastRow() const;

    ProgramState &m_state;
    QList<TaskTypes::Entry> m_types;
    QTableWidget *m_grid = nullptr;
    DateCellDelegate *m_dates = nullptr;
    QPushButton *m_cmdRemove = nullptr;
    int m_result = 0;
    bool m_filling = false;
};

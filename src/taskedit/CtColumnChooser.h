#pragma once

// "Select Columns to View": the create-task grid's column chooser, opened by
// a right click in the column headings. It lists the columns that carry a
// field definition, ticked when shown; OK shows the ticked ones and hides
// the others.

#include "taskedit/CtGridColumn.h"

#include <QDialog>

class QHeaderView;
class QListWidget;
struct ProgramState;

class CtColumnChooser : public QDialog {
    Q_OBJECT
public:
    CtColumnChooser(const CtGridColumns &columns, const QHeaderView &header, QWidget *parent = nullptr);

    // Shows the chooser over the header's columns; true after OK.
    static bool ShowDialog(ProgramState &state, const CtGridColumns &columns, QHeaderView &header);

    // The column indexes ticked.
    QList<int> Shown() const;

private:
    QListWidget *m_list = nullptr;
};

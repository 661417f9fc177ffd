#pragma once

// The chooser "Inheritance": which parent new children inherit from. The
// drop-down list cboParents in the frame fraParents lists the parents' PINs;
// cmdOK, cmdSkip and cmdCancel set the result (1 OK, 5 Skip, 2 Cancel; 0
// when the window is closed without a button) and hide the dialog.

#include <QDialog>

class QComboBox;
class QPushButton;

class frmParentSelector : public QDialog {
    Q_OBJECT
public:
    enum Choice { Closed = 0, OK = 1, Cancel = 2, Skip = 5 };

    explicit frmParentSelector(QWidget *owner = nullptr);

    QComboBox *cboParents() const { return m_parents; }
    int Result() const { return m_result; }
    // The chosen list position after OK; -1 after Skip and Cancel.
    int SelectedIndex() const { return m_selectedIndex; }

private:
    void finish(int result, int index);

    QComboBox *m_parents;
    int m_result = Closed;
    int m_selectedIndex = -1;
};

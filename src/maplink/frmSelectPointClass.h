#pragma once

// The dialog that asks for a point class of the kind a parcel needs:
// "Select <PointType> Class Type" with the list cboPointClassType of class
// names (item data: class codes) in the frame fraClassCode, and the buttons
// cmdOK and cmdCancel. OK is enabled only while a class is chosen.

#include "platform/ui/ListChoiceDialog.h"

class frmSelectPointClass : public ListChoiceDialog {
    Q_OBJECT
public:
    explicit frmSelectPointClass(QWidget *owner = nullptr);

    // Puts the type text in place of "<PointType>" in both captions.
    void SetPointType(const QString &typeText);
    void AddClass(const QString &name, long code);
    // Selects the entry at index; -1 selects none.
    void SelectClass(int index);
    // The item data of the selected entry; false when none is selected.
    bool SelectedCode(long &code) const;

    QComboBox *cboPointClassType() const { return List(); }
    void cmdOK_Click() override;

private:
    void updateOk();
};

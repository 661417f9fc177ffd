#pragma once

// The dialog "Parent Condo Common Parcel": the user chooses the condominium
// common area to which units without a known parent belong. The list
// cboCondoCommonArea in the frame fraCondoCommonArea shows one entry per
// common area, PIN & " (" & name & ")", with the parcel id as item data;
// cmdOK and cmdCancel set the result (1 OK, 2 Cancel, 2 from the start) and
// hide the dialog.

#include "platform/ui/ListChoiceDialog.h"

class ParcelRows;
struct ProgramState;

class frmCondo : public ListChoiceDialog {
    Q_OBJECT
public:
    explicit frmCondo(QWidget *owner = nullptr);

    // Lists the common areas (parcel type 1) among the rows, in row order;
    // an area without a SUBNAME is called "CONDO COMMON AREA" and a running
    // number. Returns 0 (ids untouched) when there is none; else shows the
    // dialog and returns its result: 1 with the chosen id and PIN, 2 with -1
    // and an empty PIN.
    static int SelectCondoCommonParcel(ProgramState &state, QWidget *owner, const ParcelRows &rows,
                                       long &parentId, QString &parentPin);

    QComboBox *cboCondoCommonArea() const { return List(); }
};

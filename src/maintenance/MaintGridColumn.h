#pragma once

#include "platform/fields/FieldDefinitions.h"

#include <QList>
#include <QString>

// One value of a column's value list: the stored value and the text shown
// for it.
struct MaintValueItem {
    QString value;
    QString displayValue;
};

// One column of the maintenance grid "grdMaintenance" (shown as a row: the
// grid shows the record as a column). Its field definition is its tag.
struct MaintGridColumn {
    QString dataField;
    QString caption;
    FieldDefinitionPtr field;
    // Characters a cell takes; 0 for no limit (text fields only).
    int dataWidth = 0;
    // The cell editor outside the grid: "txtMaintNumberEditor",
    // "txtMaintDateEditor", "txtMaintMultiLineEditor" or empty.
    QString externalEditor;
    // "Edit Mask" for a masked field, with its mask.
    QString numberFormat;
    QString editMask;
    // The masked parcel number whose stored form holds the mask's literals.
    bool keepsLiterals = false;
    // A value-list field's drop-down list.
    bool dropDown = false;
    QList<MaintValueItem> valueItems;
    // Set by the layout: shown, and the display place (-1: after the placed ones).
    bool visible = false;
    int position = -1;
    int width = 0; // twips; 0 keeps the grid's
    // Set by the binding: the cells cannot be entered or edited.
    bool locked = true;

    // The text shown for a stored value: its item's display text in a value
    // list, else the value.
    QString DisplayOf(const QString &value) const
    {
        for (const MaintValueItem &item : valueItems)
            if (item.value == value)
                return item.displayValue;
        return value;
    }
};

using MaintGridColumns = QList<MaintGridColumn>;

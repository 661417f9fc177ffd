#pragma once

#include "base/text/TaskVocabulary.h"
#include "platform/fields/EditMask.h"
#include "platform/fields/FieldDefinitions.h"

#include <QList>
#include <QString>

// One value of a column's value list: the cell value and the picture shown
// for it (a picture key of ImageList), or, in a field's value list, the text
// shown for it.
struct CtValueItem {
    QString value;
    QString picture;
    QString display = {};
};

// One column of the create-task grid "grdCtParcels". Column i of the grid is
// column i of its row array; the data key tells the columns apart.
struct CtGridColumn {
    QString dataField;
    QString caption;
    int width = 1000; // twips
    bool visible = true;
    bool locked = false;
    bool centred = false;
    bool checkBox = false;
    // The transaction drop-down "ddnCtAction" opens from its cells.
    bool dropDown = false;
    // A value-list field: its cells show the display text of their value and
    // are edited in a drop-down list of the display texts.
    bool valueList = false;
    // "Edit Mask" for a field shown through an edit mask, with its mask.
    QString numberFormat;
    QString editMask;
    // The cell editor that edits the column: "txtCtNumberEditor" for a number
    // field, "txtCtDateEditor" for a date field, "txtCtMultiLineEditor" for a
    // multi-line text field; empty for editing in the cell itself.
    QString externalEditor;
    // The display place; -1 keeps the column's index order after the placed ones.
    int position = -1;
    // The field definition of a field column (the column's tag); none for
    // the create-task columns.
    FieldDefinitionPtr field;
    QList<CtValueItem> valueItems;

    // The text a cell shows for its value: the value-list item's display
    // text, the value through the edit mask ("<Null>" as it is), else the value.
    QString DisplayOf(const QString &value) const
    {
        if (valueList) {
            for (const CtValueItem &item : valueItems)
                if (item.value == value)
                    return item.display;
        } else if (!editMask.isEmpty() && value != NullText) {
            return EditMask::Fill(value, editMask);
        }
        return value;
    }
    // The picture of a cell value; empty when the value list has none.
    QString PictureOf(const QString &value) const
    {
        for (const CtValueItem &item : valueItems)
            if (item.value == value)
                return item.picture;
        return {};
    }
};

using CtGridColumns = QList<CtGridColumn>;

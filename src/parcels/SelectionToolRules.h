#pragma once

// Which parcel tools of the tool bar the selected parcels allow: from each
// selected row's ACTIVE and STATUS texts, the project's linking model and
// its state code. Rules only ever switch a tool on; the result does not
// depend on the order of the rows.

#include <QList>
#include <QString>
#include <QStringList>

class SelectionToolRules {
public:
    struct Row {
        QString active; // "Y" active; anything else (also empty) not
        QString status; // "L" or "B" linked, "H" historical
    };

    struct Tools {
        bool link = false, snakeLink = false, locate = false, locateHistory = false, removeLink = false,
             select = false, increment = false, retire = false, unRetire = false, del = false;
        bool operator==(const Tools &) const = default;
    };

    // The ten tools the selection governs, by name.
    static const QStringList &ToolNames();

    static Tools Evaluate(const QList<Row> &rows, long linkingModel, const QString &stateCode);
    // The state of the tool of that name in `tools`; false for another name.
    static bool Enabled(const Tools &tools, const QString &name);
};

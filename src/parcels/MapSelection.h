#pragma once

#include <QString>

// The last map selection, which the "Map Selection" folder lists: parcel
// ids, or PINs with "','" between them when byPin; empty when none (no
// selection yet, a blank one, or one that matched no parcel). The parcel
// browser holds it for its window; the locator writes it, the folder
// statements read it.
struct MapSelection {
    QString list;
    bool byPin = false;

    // No selection, for statements that list no folder.
    static const MapSelection &None()
    {
        static const MapSelection none;
        return none;
    }
};

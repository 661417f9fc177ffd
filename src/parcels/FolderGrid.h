#pragma once

// The grid that shows the open folder's parcels, as the folder tree sees it:
// a folder opened empties the filter bar and fills the grid.

#include <QString>

class QTreeWidgetItem;

class FolderGrid {
public:
    virtual ~FolderGrid() = default;
    virtual void ClearFilterTexts() = 0;
    // False when the folder could not be read (the clerk was told).
    virtual bool OpenTreeViewFolder(QTreeWidgetItem *node, const QString &sortField, int sortMode) = 0;
};

#pragma once

// The pages the Setup table's loader refreshes, counting what it asks of them.

#include "app/SetupTablePages.h"

class RecordingPages : public SetupTablePages {
public:
    void BuildToDoTaskGrid() override { ++toDoGrids; }
    void PointClassTypesChanged() override { ++pointClassChanges; }
    void ShowMaintenanceView(long view) override { shownView = view; }
    int toDoGrids = 0;
    int pointClassChanges = 0;
    long shownView = -1;
};

#pragma once

// What reading the Setup table does to the main window's pages. The main
// window implements it; reading without a window (tests) passes none.
class SetupTablePages {
public:
    virtual ~SetupTablePages() = default;
    // The to-do queue was configured: fill the to-do grid (BuildToDoTaskGrid)
    // and show the page that holds it.
    virtual void BuildToDoTaskGrid() = 0;
    // The point-class list got items or its selection changed: show it again.
    virtual void PointClassTypesChanged() = 0;
    // Which maintenance page comes first: 0 the controls page, any other
    // number the grid page.
    virtual void ShowMaintenanceView(long defaultView) = 0;
};

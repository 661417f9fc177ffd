#pragma once

#include "app/SetupTablePages.h"
#include "base/grid/ParcelGridColumn.h"

#include <QList>

class MainBar;
class MainPages;
class QWidget;

// What the main window's start and shut-down reach of the window: the
// window itself, its bars and pages, the parcel grid's columns, and what
// reading the Setup table does to the pages. The main window implements it
// and runs them; they know it only through this.
class MainWindowParts : public SetupTablePages {
public:
    virtual QWidget &Window() = 0;
    virtual MainBar &abrMain() const = 0;
    virtual MainPages &Pages() const = 0;
    virtual void SetParcelGridColumns(const QList<ParcelGridColumn> &columns) = 0;
};

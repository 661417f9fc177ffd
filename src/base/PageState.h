#pragma once

#include "base/CtGridCols.h"

#include <QList>
#include <QString>

#include <memory>

class TabObject;

// The main window's pages as the subsystems share them, one part of the
// program state: the objects behind the added pages, the create-task grid's
// columns, the pages' rebind flags, the last parcel search and the last map
// selection.
struct PageState {
    // The objects behind the added right-hand pages: linked views and the
    // vendor plug-in, in creation order.
    QList<std::shared_ptr<TabObject>> tabObjects;
    // The create-task grid's column indexes.
    CtGridCols ctGridCols;
    // The genealogy and create-task pages are rebuilt at their next activation.
    bool genealogyTabNeedsBind = false;
    bool taskEditorTabNeedsBind = false;
    // Set when the task-type list was narrowed to one type (an opened to-do
    // task); the next fill of the create-task grid loads the full list again.
    bool reloadTaskTypes = false;

    // The last parcel search: its column name, then "," and each value.
    QString lastParcelSearch;

    // The last map selection: parcel ids, or PINs with "','" between them
    // when mapSelectionByPin; empty when none.
    QString mapSelectionList;
    bool mapSelectionByPin = false;
};

#pragma once

#include "base/grid/CtGridCols.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class TabObject;

// The main window's pages as several subsystems share them, one part of the
// program state. What one subsystem alone uses is that subsystem's own (the
// last map selection is the parcel browser's, the task-type reload flag the
// task editor's).
struct PageState {
    // The objects behind the added right-hand pages: linked views and the
    // vendor plug-in, in creation order. Outside data adds them; the main
    // window, the reports and the shut-down read them.
    QList<std::shared_ptr<TabObject>> tabObjects;
    // The create-task grid's column indexes: laid out by task editing, read
    // by the task commit, reset by the main window's start.
    CtGridCols ctGridCols;
    // The genealogy and create-task pages are rebuilt at their next
    // activation: the parcel grid's selection sets both, and the genealogy
    // page sets its own when any write it hears names what it shows; the
    // main window's page switch reads them. The create-task page hears the
    // writes to a stored task it holds itself (an opened to-do task is kept
    // through every activation until it is committed or given back, a stored
    // task in Edit Task or Delete Task through every activation that finds
    // its parcel still selected alone).
    bool genealogyTabNeedsBind = false;
    bool taskEditorTabNeedsBind = false;
    // The selection hub's runs, and whether the last one met a busy register
    // (its pages could not be read): a click on the selected row then runs
    // it again once the register is free.
    long selectionHubRuns = 0;
    bool selectionOwesRead = false;
    // While the selection hub follows a refresh that read only these
    // parcels' rows of the parcel grid in place (a command, a map reply), the
    // parcel browser names them here: the create-task page built from the
    // same selection then reads only their rows again. Empty otherwise.
    QSet<long> parcelsReadInPlace;
    // Set beside it when the grid was read whole: the page then reads every
    // register parcel it holds again, the children added from elsewhere too.
    bool parcelsReadWhole = false;

    // The last parcel search: its column name, then "," and each value. It
    // lives as long as the program, beyond the window whose search reads it.
    QString lastParcelSearch;
};

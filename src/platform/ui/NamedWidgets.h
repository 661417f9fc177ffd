#pragma once

// Controls made with their object names, by which the pages, the saved
// layouts and the tests find them.

#include "platform/grid/ColumnFit.h"
#include "platform/grid/RowNumberHeader.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>

template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A grid of records: whole rows selected, rows 20 pixels high and numbered
// (RowNumberHeader), columns as wide as their headings and values
// (ColumnFit).
inline QTableView *RecordGrid(QWidget *parent, const char *name)
{
    auto *view = Named(new QTableView(parent), name);
    view->setVerticalHeader(new RowNumberHeader(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setDefaultSectionSize(20);
    ColumnFit::Attach(*view);
    return view;
}

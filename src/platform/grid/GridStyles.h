#pragma once

// The style collection of one grid: named record styles, found by name
// without regard to letter case. A grid's collection is a child object of the
// view ("Styles"), made on first use, so whoever styles the grid and whoever
// paints it share it.

#include "platform/grid/GridStyle.h"

#include <QList>
#include <QObject>

#include <memory>

class QAbstractItemView;

class GridStyles : public QObject {
    Q_OBJECT
public:
    explicit GridStyles(QObject *parent = nullptr);

    // The collection of the grid, made when it has none.
    static GridStyles &Of(QAbstractItemView &grid);

    // Adds a style of that name and returns it.
    std::shared_ptr<GridStyle> Add(const QString &name);
    // The first style of that name (any letter case); nullptr when none.
    std::shared_ptr<GridStyle> Find(const QString &name) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    const GridStyle &Item(int index) const { return *m_items.at(index); }
    void RemoveAt(int index) { m_items.removeAt(index); }

signals:
    void changed();

private:
    QList<std::shared_ptr<GridStyle>> m_items;
};

#pragma once

#include <QJsonObject>
#include <QString>
#include <Qt>

class QTableView;

// The column layout of a grid, as a grid layout file keeps it: each column's
// name, width (twips), visibility and place, in model order. A grid also
// carries the name of the layout file it was set up from.
class GridLayout {
public:
    // The header role through which a grid's model adds further properties
    // of a column (a QJsonObject: its data key, value list ...) to the
    // column's entry.
    static constexpr int ColumnPropertiesRole = Qt::UserRole + 76;

    static QJsonObject Capture(const QTableView *grid);
    // Applies the widths, visibility and order to the columns of the same
    // name; columns the layout does not name keep theirs.
    static void Apply(QTableView *grid, const QJsonObject &layout);

    static QString LayoutFileName(const QTableView *grid);
    static void SetLayoutFileName(QTableView *grid, const QString &path);
};

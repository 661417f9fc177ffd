#pragma once

#include <QJsonObject>
#include <QString>
#include <Qt>

class QTableView;

// The column layout of a grid, as a grid layout file keeps it: each column's
// name, width (twips), visibility and place, in model order (for a grid
// that shows a record per column, its rows are the columns). A grid also
// carries the name of the layout file it was set up from.
class GridLayout {
public:
    // The header role through which a grid's model adds further properties
    // of a column (a QJsonObject: its data key, value list ...) to the
    // column's entry.
    static constexpr int ColumnPropertiesRole = Qt::UserRole + 76;
    // The header role of a column's name in a layout, when the model gives
    // one (else the header's text names it).
    static constexpr int ColumnNameRole = Qt::UserRole + 77;

    // A grid that shows each record as a column and each of its columns as
    // a row (the maintenance grid): its layout is that of the rows.
    static void SetRecordPerColumn(QTableView *grid, bool on);
    static bool RecordPerColumn(const QTableView *grid);

    static QJsonObject Capture(const QTableView *grid);
    // Applies the widths, visibility and order to the columns of the same
    // name; columns the layout does not name keep theirs.
    static void Apply(QTableView *grid, const QJsonObject &layout);

    static QString LayoutFileName(const QTableView *grid);
    static void SetLayoutFileName(QTableView *grid, const QString &path);
};

/*
 * Turns a table view's column widths, visibility and order into JSON and puts them back. Columns
 * are matched by name rather than by index, so a layout still fits when the model's columns have
 * changed places. The helpers above the two main functions hide whether the grid's columns are the
 * model's columns or, with a record per column, its rows. That setting and the layout's file name
 * are kept as dynamic properties on the view itself, so the setting has to be made before Capture
 * or Apply.
 */
#include "platform/grid/GridLayout.h"

#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QTableView>

namespace {

constexpr const char *FileProperty = "layoutFileName";
constexpr const char *RecordPerColumnProperty = "recordPerColumn";

Qt::Orientation columnsOf(const QTableView *grid)
{
    return GridLayout::RecordPerColumn(grid) ? Qt::Vertical : Qt::Horizontal;
}

QHeaderView *headerOf(const QTableView *grid)
{
    // Has to agree with columnsOf and columnCount: with a record per column, the model's rows act
    // as columns, so the vertical header holds their sizes and order.
    return GridLayout::RecordPerColumn(grid) ? grid->verticalHeader() : grid->horizontalHeader();
}

int columnCount(const QTableView *grid)
{
    if (!grid->model())
        return 0;
    return GridLayout::RecordPerColumn(grid) ? grid->model()->rowCount() : grid->model()->columnCount();
}

QString columnName(const QTableView *grid, int column)
{
    if (!grid->model())
        return QString();
    const QVariant name = grid->model()->headerData(column, columnsOf(grid), GridLayout::ColumnNameRole);
    // A model that gives no ColumnNameRole is known by its shown headings, so a layout saved under
    // one heading no longer matches once that heading changes.
    return name.isValid() ? name.toString() : grid->model()->headerData(column, columnsOf(grid)).toString();
}

} // namespace

QJsonObject GridLayout::Capture(const QTableView *grid)
{
    QJsonArray columns;
    const QHeaderView *header = headerOf(grid);
    const int count = columnCount(grid);
    for (int c = 0; c < count; ++c) {
        // Widths are stored in twips and turned back into pixels by Apply.
        QJsonObject column{{"name", columnName(grid, c)},
                           {"width", int(Twips::FromPixelsX(header->sectionSize(c)))},
                           {"visible", !header->isSectionHidden(c)},
                           {"position", header->visualIndex(c)}};
        const QJsonObject more =
            grid->model()->headerData(c, columnsOf(grid), ColumnPropertiesRole).toJsonObject();
        // insert replaces an existing key, so a model property named "width" would win over the
        // measured one. A model without such properties gives an empty object and adds nothing.
        for (auto it = more.begin(); it != more.end(); ++it)
            column.insert(it.key(), it.value());
        columns.append(column);
    }
    return QJsonObject{{"columns", columns}};
}

void GridLayout::Apply(QTableView *grid, const QJsonObject &layout)
{
    if (!grid->model())
        return;
    QHeaderView *header = headerOf(grid);
    const int count = columnCount(grid);
    for (const QJsonValue &v : layout.value("columns").toArray()) {
        const QJsonObject col = v.toObject();
        for (int c = 0; c < count; ++c) {
            // An entry whose name no column bears is passed over, and columns the layout does not
            // name keep their state.
            if (columnName(grid, c) != col.value("name").toString())
                continue;
            header->resizeSection(c, Twips::ToPixelsX(col.value("width").toInt()));
            // An entry without "visible" shows its column.
            header->setSectionHidden(c, !col.value("visible").toBool(true));
            const int position = col.value("position").toInt(-1);
            // moveSection takes visual places, so the logical index c is translated first. A
            // missing position reads as -1 and, like one beyond the last column, leaves the column
            // where it is.
            if (position >= 0 && position < count)
                header->moveSection(header->visualIndex(c), position);
            break;
        }
    }
}

void GridLayout::SetRecordPerColumn(QTableView *grid, bool on)
{
    grid->setProperty(RecordPerColumnProperty, on);
}

bool GridLayout::RecordPerColumn(const QTableView *grid)
{
    // A grid on which this was never set gives an invalid variant, which reads as false: the usual
    // one record per row.
    return grid->property(RecordPerColumnProperty).toBool();
}

QString GridLayout::LayoutFileName(const QTableView *grid)
{
    return grid->property(FileProperty).toString();
}

void GridLayout::SetLayoutFileName(QTableView *grid, const QString &path)
{
    grid->setProperty(FileProperty, path);
}

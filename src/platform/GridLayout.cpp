/*
 * Reads a grid's column layout into JSON and puts such a layout back. Both directions identify a
 * column by its header text, so a layout still fits when the model's columns have changed their
 * order. Widths are stored in twips and converted to pixels on the way back.
 */
#include "platform/GridLayout.h"

#include "platform/Twips.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QTableView>

namespace {

constexpr const char *FileProperty = "layoutFileName";

QString columnName(const QTableView *grid, int column)
{
    return grid->model() ? grid->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

} // namespace

QJsonObject GridLayout::Capture(const QTableView *grid)
{
    QJsonArray columns;
    const QHeaderView *header = grid->horizontalHeader();
    const int count = grid->model() ? grid->model()->columnCount() : 0;
    for (int c = 0; c < count; ++c) {
        QJsonObject column{{"name", columnName(grid, c)},
                           {"width", int(Twips::FromPixelsX(header->sectionSize(c)))},
                           {"visible", !header->isSectionHidden(c)},
                           {"position", header->visualIndex(c)}};
        // Inserted last, so a property of the model replaces a standard entry with the same key.
        const QJsonObject more = grid->model()->headerData(c, Qt::Horizontal, ColumnPropertiesRole).toJsonObject();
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
    QHeaderView *header = grid->horizontalHeader();
    const int count = grid->model()->columnCount();
    for (const QJsonValue &v : layout.value("columns").toArray()) {
        const QJsonObject col = v.toObject();
        for (int c = 0; c < count; ++c) {
            if (columnName(grid, c) != col.value("name").toString())
                continue;
            header->resizeSection(c, Twips::ToPixelsX(col.value("width").toInt()));
            // An entry without "visible" counts as shown.
            header->setSectionHidden(c, !col.value("visible").toBool(true));
            // A missing position reads as -1 and, like one beyond the last column, moves nothing.
            // moveSection takes visual places: C moved from 2 to 0 in A, B, C gives C, A, B.
            const int position = col.value("position").toInt(-1);
            if (position >= 0 && position < count)
                header->moveSection(header->visualIndex(c), position);
            break;
        }
    }
}

QString GridLayout::LayoutFileName(const QTableView *grid)
{
    // Gives an empty string for a grid on which no name was set.
    return grid->property(FileProperty).toString();
}

void GridLayout::SetLayoutFileName(QTableView *grid, const QString &path)
{
    grid->setProperty(FileProperty, path);
}

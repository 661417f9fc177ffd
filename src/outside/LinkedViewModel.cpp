/*
 * Serves a linked table's rows to a grid, with an optional picture column after the fields.
 * SetRows and Refill take rows already read and make one key string per row; SetRows leaves the
 * swap to ReplaceRows of the base class, while Refill keeps a grid of unchanged size and announces
 * new data. Rows, pictures and keys are matched by row number, so they are replaced together. An
 * edit goes from setData to the writer given to SetEditable and is not stored by setData itself.
 */
#include "outside/LinkedViewModel.h"

#include "outside/LinkedViewFields.h"
#include "platform/fields/NumberFormatText.h"
#include "platform/system/RegionalDate.h"
#include "platform/ui/ImageList.h"

#include <QSqlField>

namespace {

// A date, or a date and time, in the form the program's views show dates
// (the one its editor opens with and the program's date reader reads back);
// nothing for any other value.
QVariant shownDate(const QVariant &value)
{
    // An empty text means the value is no date; the invalid QVariant then tells data() to go on to
    // its next form.
    const QString shown = RegionalDate::OfValue(value);
    return shown.isEmpty() ? QVariant() : QVariant(shown);
}

} // namespace

LinkedViewModel::LinkedViewModel(QObject *parent) : KeyedTableModel(parent) {}

void LinkedViewModel::SetRows(LinkedViewConnection::Rows rows, bool pictureColumn, QVector<Picture> pictures,
                              const QStringList &keyColumns)
{
    // Columns count as the same when the picture column, the number of fields and the names in
    // their order agree; types are not compared. This has to be found out while m_rows still holds
    // the old fields.
    bool sameColumns = pictureColumn == m_pictureColumn && rows.fields.count() == m_rows.fields.count();
    for (int f = 0; sameColumns && f < rows.fields.count(); ++f)
        sameColumns = rows.fields.fieldName(f) == m_rows.fields.fieldName(f);
    // keysOf reads m_keyColumns, so the new names must be in place before the keys are made.
    m_keyColumns = keyColumns;
    QList<QString> keys = keysOf(rows);
    // The members change inside the callback. The new keys are built before it because rows is
    // moved from there.
    ReplaceRows(m_keys, keys, sameColumns, [&] {
        m_rows = std::move(rows);
        m_pictureColumn = pictureColumn;
        m_pictures = std::move(pictures);
        m_keys = std::move(keys);
    });
}

QList<QString> LinkedViewModel::keysOf(const LinkedViewConnection::Rows &rows) const
{
    QList<int> columns;
    for (const QString &name : m_keyColumns)
        if (const int f = rows.fields.indexOf(name); f >= 0)
            columns << f;
    // Key names that the record does not hold were skipped above. With none left the whole row is
    // the key, so two rows with equal values get equal keys.
    if (columns.isEmpty())
        for (int f = 0; f < rows.fields.count(); ++f)
            columns << f;
    QList<QString> keys;
    keys.reserve(rows.values.size());
    for (const QVector<QVariant> &row : rows.values) {
        QString key;
        for (const int f : std::as_const(columns)) {
            const QVariant value = row.value(f);
            // Each value ends in a separator, so that "1", "23" and "12", "3" do not both become
            // "123". Null gets a mark of its own to stay apart from an empty text.
            key += (value.isNull() ? QStringLiteral("\x1e") : value.toString()) + QChar(0x1f);
        }
        keys << key;
    }
    return keys;
}

void LinkedViewModel::Refill(LinkedViewConnection::Rows rows, QVector<Picture> pictures)
{
    // The same shape is refreshed in place, so that an editor that is being
    // closed keeps its index.
    if (rows.values.size() != m_rows.values.size() || rows.fields.count() != m_rows.fields.count()) {
        // Another number of rows or fields takes the full way, with the present picture column and
        // key columns kept.
        SetRows(std::move(rows), m_pictureColumn, std::move(pictures), m_keyColumns);
        return;
    }
    // The keys come first because the next line moves rows away. They are set directly, as
    // ReplaceRows does not run on this path.
    m_keys = keysOf(rows);
    m_rows = std::move(rows);
    m_pictures = std::move(pictures);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void LinkedViewModel::Clear()
{
    // The default argument of SetRows empties the key columns as well; the editing and sort
    // settings stay.
    SetRows({}, false, {});
}

void LinkedViewModel::SetEditable(bool editable, Writer writer)
{
    m_editable = editable;
    m_writer = std::move(writer);
}

void LinkedViewModel::SetSortHeading(int column, bool descending)
{
    m_sortColumn = column;
    m_sortDescending = descending;
    // The whole heading is announced, since the column sorted before has to lose its picture too.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void LinkedViewModel::SetValue(int row, int column, const QVariant &value)
{
    // A position outside the fields is ignored, which includes the picture column.
    if (row < 0 || row >= m_rows.values.size() || column < 0 || column >= m_rows.fields.count())
        return;
    m_rows.values[row][column] = value;
    emit dataChanged(index(row, column), index(row, column));
}

int LinkedViewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.values.size());
}

int LinkedViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.fields.count() + (m_pictureColumn ? 1 : 0);
}

QVariant LinkedViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.values.size())
        return QVariant();
    const int column = index.column();
    // Without pictures PictureColumn() is -1, which no valid index carries, so this branch is
    // passed by.
    if (column == PictureColumn()) {
        if (role == Qt::DecorationRole) {
            switch (PictureOf(index.row())) {
            case Picture::Present:
                return ImageList::Picture(QStringLiteral("camera"));
            case Picture::Missing:
                return ImageList::Picture(QStringLiteral("delete"));
            case Picture::None:
                break;
            }
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    if (column < 0 || column >= m_rows.fields.count())
        return QVariant();
    // at() has no fallback, so each row must hold a value for every field of the record.
    const QVariant &value = m_rows.values.at(index.row()).at(column);
    switch (role) {
    case Qt::DisplayRole:
        if (value.metaType().id() == QMetaType::QByteArray)
            return value.isNull() ? QVariant() : QVariant(QStringLiteral("<Binary>"));
        if (value.isNull())
            return QVariant();
        // A number shows in the program's own form, the one its editor holds
        // and the check of an edited cell reads, whatever the user's locale.
        // Every digit stored, in plain decimals.
        if (LinkedViewFields::KindOf(m_rows.fields.field(column)) == LinkedViewFields::Kind::Numeric)
            return NumberFormatText::PlainValue(value);
        if (const QVariant date = shownDate(value); date.isValid())
            return date;
        return value;
    case Qt::EditRole:
        // Edited as text, so that an entry of the wrong kind reaches the check.
        if (value.isNull())
            return QString();
        if (LinkedViewFields::KindOf(m_rows.fields.field(column)) == LinkedViewFields::Kind::Numeric)
            return NumberFormatText::PlainValue(value);
        if (const QVariant date = shownDate(value); date.isValid())
            return date;
        return value.toString();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant LinkedViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (section == PictureColumn())
            return QStringLiteral("Picture");
        return section >= 0 && section < m_rows.fields.count() ? QVariant(m_rows.fields.fieldName(section))
                                                               : QVariant();
    }
    if (role == Qt::DecorationRole && section == m_sortColumn)
        return ImageList::Picture(m_sortDescending ? QStringLiteral("sortDown") : QStringLiteral("sortUp"));
    return QVariant();
}

Qt::ItemFlags LinkedViewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The picture column's index equals the field count, so the comparison keeps it read-only;
    // binary fields are left out by their type.
    if (m_editable && index.isValid() && index.column() < m_rows.fields.count() &&
        m_rows.fields.field(index.column()).metaType().id() != QMetaType::QByteArray)
        f |= Qt::ItemIsEditable;
    return f;
}

bool LinkedViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !m_editable || !m_writer || !index.isValid() ||
        index.column() >= m_rows.fields.count())
        return false;
    // The writer's answer is returned as it is. The grid shows a new value once SetValue, SetRows
    // or Refill has put it into m_rows.
    return m_writer(index.row(), index.column(), value);
}

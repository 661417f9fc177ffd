/*
 * Presents one parcel row as a table standing on its side: a model row is an index into m_columns,
 * and the single model column holds the values. Values sit in m_row under the upper-case field
 * name, while m_edited and m_before go by column index and have to change together. setData fills
 * all three; Revert, Unedit and Rebind take marks out again. Bind leaves the lock flags alone, so
 * SetEditability has to follow it, whereas Rebind works out the locks itself.
 */
#include "maintenance/MaintenanceGridModel.h"

#include "base/text/TaskVocabulary.h"

#include "platform/fields/EditMask.h"
#include "platform/fields/InputBounds.h"
#include "platform/fields/DecimalText.h"
#include "platform/fields/NumberFormatText.h"
#include "platform/grid/GridLayout.h"
#include "platform/system/RegionalDate.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>

MaintenanceGridModel::MaintenanceGridModel(const SqlDialect &dialect, QObject *parent)
    : QAbstractTableModel(parent), m_dialect(dialect)
{
}

void MaintenanceGridModel::SetColumns(const MaintGridColumns &columns)
{
    // The edit marks go by column index and would point at other fields in a new list, so they go
    // with the old one. The row stays, as its values are found by field name.
    beginResetModel();
    m_columns = columns;
    m_edited.clear();
    m_before.clear();
    endResetModel();
}

void MaintenanceGridModel::Bind(const QHash<QString, QVariant> &row, const QString &parcelId)
{
    // An empty id never counts as the same parcel, so a row bound without one takes the full reset
    // below.
    if (m_bound && !parcelId.isEmpty() && parcelId == m_parcelId) {
        m_row = row;
        m_edited.clear();
        m_before.clear();
        if (!m_columns.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
        return;
    }
    // A first bind takes columnCount from 0 to 1, which dataChanged alone could not tell the view.
    beginResetModel();
    m_row = row;
    m_parcelId = parcelId;
    m_edited.clear();
    m_before.clear();
    m_bound = true;
    endResetModel();
}

QHash<int, QVariant> MaintenanceGridModel::Rebind(const QHash<QString, QVariant> &row, bool linked,
                                                  const QString &pinColumn, int openColumn)
{
    QHash<int, QVariant> dropped;
    if (!m_bound) {
        Bind(row);
        SetEditability(linked, pinColumn);
        return dropped;
    }
    m_linked = linked;
    for (int column = 0; column < m_columns.size(); ++column) {
        MaintGridColumn &c = m_columns[column];
        const bool locked = lockedOf(c, linked, pinColumn);
        // A changed lock is told even when the value stays, because the cell's background depends
        // on it.
        bool changed = locked != c.locked;
        c.locked = locked;
        const QString key = c.dataField.toUpper();
        // This has to come before the row's value is taken: m_row still holds what was typed, and
        // only without its mark is the cell overwritten below.
        if (locked && m_edited.remove(column)) {
            dropped.insert(column, m_row.value(key));
            m_before.remove(column);
        }
        if (column != openColumn && !m_edited.contains(column)) {
            const QVariant value = row.value(key);
            // A null and an empty text can compare equal, so whether the value is null is compared
            // as well.
            changed = changed || value != m_row.value(key) || value.isNull() != m_row.value(key).isNull();
            m_row.insert(key, value);
        }
        if (changed && column != openColumn)
            emit dataChanged(index(column, 0), index(column, 0));
    }
    return dropped;
}

QStringList MaintenanceGridModel::EditedFields() const
{
    QStringList fields;
    for (int column : m_edited)
        fields << m_columns[column].dataField;
    return fields;
}

bool MaintenanceGridModel::Revert(int column)
{
    if (!m_edited.remove(column))
        return false;
    // take also empties the m_before entry, so the next edit of the cell records its starting
    // value anew.
    m_row.insert(m_columns[column].dataField.toUpper(), m_before.take(column));
    emit dataChanged(index(column, 0), index(column, 0));
    return true;
}

void MaintenanceGridModel::Unedit(const QStringList &fields)
{
    // Only the marks go; the typed values stay in m_row. The name is tested first, so the marks of
    // other fields are not removed.
    for (int column = 0; column < m_columns.size(); ++column)
        if (fields.contains(m_columns[column].dataField) && m_edited.remove(column))
            m_before.remove(column);
}

void MaintenanceGridModel::Unbind()
{
    beginResetModel();
    m_row.clear();
    m_parcelId.clear();
    m_edited.clear();
    m_before.clear();
    m_bound = false;
    m_linked = false;
    for (MaintGridColumn &c : m_columns)
        c.locked = true;
    endResetModel();
}

bool MaintenanceGridModel::lockedOf(const MaintGridColumn &column, bool linked,
                                    const QString &pinColumn) const
{
    const FieldDefinitionPtr &field = column.field;
    // Open only with a field that is editable and is not the parcel number of a linked parcel. The
    // same editable parcel number is locked with linked true and open with linked false.
    return !(field && field->Editable() && !(linked && field->ColumnName() == pinColumn));
}

void MaintenanceGridModel::SetEditability(bool linked, const QString &pinColumn)
{
    m_linked = linked;
    // Worked out anew for each column, so one locked for a linked parcel opens again for the next
    // unlinked one.
    for (MaintGridColumn &c : m_columns)
        c.locked = lockedOf(c, linked, pinColumn);
    if (!m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void MaintenanceGridModel::SetStyles(const QColor &locked, const QColor &unlocked)
{
    m_locked = locked;
    m_unlocked = unlocked;
}

QVariant MaintenanceGridModel::CellValue(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // A field the row does not have gives an invalid value, which counts as null.
    return m_row.value(m_columns[column].dataField.toUpper());
}

int MaintenanceGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int MaintenanceGridModel::columnCount(const QModelIndex &parent) const
{
    // Without a parcel the captions remain as rows, but there is no cell beside them.
    return parent.isValid() || !m_bound ? 0 : 1;
}

// The first form that fits wins: the value list's display text, the edit mask, the number format,
// the date form, and last the plain text.
QString MaintenanceGridModel::shownText(int column) const
{
    const MaintGridColumn &c = m_columns[column];
    const QVariant value = CellValue(column);
    const QString text = m_dialect.VariantToText(value);
    if (c.dropDown)
        return c.DisplayOf(text);
    // A parcel number stored with its literals shows as stored.
    if (!c.editMask.isEmpty())
        return c.keepsLiterals ? text : EditMask::Fill(text, c.editMask);
    if (c.field && c.field->Format().ControlKind() == FieldFormat::ControlNumber &&
        !c.field->Format().NumberFormat().isEmpty()) {
        // The stored digits, grouped and rounded as text.
        QString plain;
        // A null, or a text that does not read as a number, falls through and is not formatted.
        if (!value.isNull() && DecimalText::Read(NumberFormatText::PlainValue(value), plain))
            return NumberFormatText::Display(c.field->Format().NumberFormat(), plain, QLocale::c());
    }
    if (c.field && c.field->DataKind() == FieldDefinition::DateTime) {
        // A field without a date form of its own shows the one regional
        // form of the clerk's locale.
        if (c.field->Format().DateFormat().isEmpty())
            return RegionalDate::OfStored(text);
        // A plain date counts as midnight. Text has to match the whole pattern: "2024-03-05
        // 14:30:00" is read, while "2024-03-05" gives no valid time and is shown as it stands.
        const QDateTime when = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                               : value.typeId() == QMetaType::QDate
                                   ? QDateTime(value.toDate(), QTime(0, 0))
                                   : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (when.isValid())
            return InputBounds::DateShown(when, c.field->Format().DateFormat());
    }
    return text;
}

QVariant MaintenanceGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownText(index.row());
    case Qt::EditRole:
        return CellValue(index.row());
    case Qt::BackgroundRole: {
        const QColor &colour = m_columns[index.row()].locked ? m_locked : m_unlocked;
        // Without a valid colour the view is given none and paints its usual background.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

bool MaintenanceGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_columns[index.row()].locked)
        return false;
    const int column = index.row();
    QVariant stored = value;
    // Date-times and doubles become the dialect's text first, so the check judges the same form
    // that the row then keeps.
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::Double)
        stored = m_dialect.VariantToText(value);
    const MaintGridColumn &c = m_columns[column];
    // The check runs before anything is stored, so it can still read the old value through
    // CellValue. A null chosen in a value list reaches it as NullText.
    if (m_check &&
        !m_check(column, c.dropDown && stored.isNull() ? NullText : m_dialect.VariantToText(stored)))
        return false;
    const QString key = m_columns[column].dataField.toUpper();
    // Only the first edit records the old value, and it must do so before the row is overwritten:
    // for 5 changed to 7 and then to 9, m_before keeps 5.
    if (!m_edited.contains(column))
        m_before.insert(column, m_row.value(key));
    m_row.insert(key, stored);
    m_edited.insert(column);
    emit dataChanged(index, index);
    // Sent after the value and its mark are in place, so a receiver that asks for the edits finds
    // this one among them.
    emit AfterColUpdate(column);
    return true;
}

Qt::ItemFlags MaintenanceGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A locked cell can neither be edited nor entered: Tab, Enter, the arrow
    // keys and a click pass it by.
    if (m_columns[index.row()].locked)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant MaintenanceGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The columns' captions are the vertical header, since each column is a row here; the field
    // name is given under a role of its own.
    if (orientation == Qt::Vertical && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].caption;
        if (role == GridLayout::ColumnNameRole)
            return m_columns[section].dataField;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

#include "todotasks/ToDoGridModel.h"

#include "base/GridFilterProxy.h"
#include "base/GridRowFilter.h"
#include "todotasks/ToDoPictures.h"

#include <QFont>

namespace {

// The leading whole number of a stored status; -1 when it has none.
int statusOf(const QVariant &value)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return value.isNull() || !ok ? -1 : qRound(number);
}

} // namespace

void ToDoGridModel::SetRows(const QStringList &fields, const QStringList &captions, QVector<QVector<QVariant>> rows,
                            const QString &currentUser)
{
    beginResetModel();
    m_fields = fields;
    m_captions = captions;
    m_rows = std::move(rows);
    m_statusColumn = FieldIndex(QStringLiteral("MR_STATUS"));
    const int user = FieldIndex(QStringLiteral("MR_USEROPEN"));
    m_bold.fill(false, m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant holder = user >= 0 ? m_rows[r].value(user) : QVariant();
        const QString name = holder.isNull() ? QString() : holder.toString();
        m_bold[r] = m_statusColumn >= 0 && statusOf(m_rows[r].value(m_statusColumn)) == 1 && name == currentUser;
    }
    m_bound = true;
    endResetModel();
}

void ToDoGridModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_bold.clear();
    m_bound = false;
    endResetModel();
}

int ToDoGridModel::FieldIndex(const QString &field) const
{
    for (int f = 0; f < m_fields.size(); ++f)
        if (m_fields[f].compare(field, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

QVariant ToDoGridModel::Value(int row, const QString &field) const
{
    const int f = FieldIndex(field);
    if (row < 0 || row >= m_rows.size() || f < 0)
        return {};
    return m_rows[row].value(f);
}

QVariant ToDoGridModel::StatusPicture(const QVariant &status)
{
    switch (statusOf(status)) {
    case 0:
        return ToDoPictures::Picture(QStringLiteral("TI_OPEN"));
    case 1:
        return ToDoPictures::Picture(QStringLiteral("TI_LOCKED"));
    default:
        return {};
    }
}

int ToDoGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ToDoGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ToDoGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    const QVariant value = m_rows[index.row()].value(index.column());
    const bool status = index.column() == m_statusColumn;
    switch (role) {
    case Qt::DisplayRole:
        return status || value.isNull() ? QVariant() : QVariant(value.toString());
    case Qt::EditRole:
    case Qt::UserRole:
        return value;
    case Qt::DecorationRole:
        return status ? StatusPicture(value) : QVariant();
    case Qt::ToolTipRole:
        return status && !value.isNull() ? QVariant(value.toString()) : QVariant();
    case Qt::TextAlignmentRole:
        return status ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (m_bold[index.row()]) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant ToDoGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section < m_captions.size() ? m_captions[section] : m_fields[section];
    if (role == GridFilterProxy::DataFieldRole)
        return m_fields[section];
    if (role == GridFilterProxy::AdoTypeRole) {
        for (const auto &row : m_rows)
            if (!row.value(section).isNull())
                return GridRowFilter::AdoTypeOfMetaType(row.value(section).metaType().id());
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

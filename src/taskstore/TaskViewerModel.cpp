/*
 * Holds the rows read so far and turns them into what a view draws: one fixed table maps a column
 * number to a field, and the role decides whether the value appears as text, picture or tip. Rows
 * enter through SetPages for a fresh result and through fetchMore for a further page. Both keep
 * m_rows and m_keys at the same length and in the same order, because a lookup by transaction uses
 * the position in one as the row of the other. Without m_pages the model simply stops growing.
 */
#include "taskstore/TaskViewerModel.h"

#include "taskstore/TaskViewerPictures.h"

#include <array>

namespace {

using F = TaskViewerQuery::Field;

struct Column {
    const char *caption;
    F field;
};

// The order here is the order on screen, not that of the Field enum: column 0 shows TransID, which
// is field 1. TimeOpen has no entry, so ColumnOfField gives -1 for it.
constexpr std::array<Column, 9> Columns{{{"TransID", F::TransID},
                                         {"Origin", F::Origin},
                                         {"TaskID", F::TaskID},
                                         {"Task", F::TaskType},
                                         {"Action", F::TransType},
                                         {"PIN", F::PIN},
                                         {"Role", F::Role},
                                         {"Status", F::Status},
                                         {"TaskStatus", F::TaskStatus}}};

bool isPicture(F field)
{
    return field == F::Origin || field == F::Role || field == F::Status;
}

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

TaskViewerQuery::Field TaskViewerModel::FieldOfColumn(int column)
{
    // A column outside the table makes at() throw std::out_of_range.
    return Columns.at(column).field;
}

int TaskViewerModel::ColumnOfField(TaskViewerQuery::Field field)
{
    for (int c = 0; c < int(Columns.size()); ++c)
        if (Columns[c].field == field)
            return c;
    return -1;
}

TaskViewerModel::TaskViewerModel(QObject *parent) : KeyedTableModel(parent) {}

TaskViewerModel::~TaskViewerModel() = default;

void TaskViewerModel::SetPages(std::unique_ptr<TaskViewerPages> &&pages, const QString &keptTransId,
                               int keptRows)
{
    // All reading goes into local lists and the pages are moved only in the callback below, so an
    // exception from Next leaves the members and the caller's pointer untouched.
    QList<QVariantList> read = pages->Next(PageRows);
    QList<QString> keys = keysOf(read, 0);
    // Whole pages are read, so keptRows can be passed: with 600 and a transaction that is not
    // found, the list grows to 256, 512 and then 768 rows. With the default 0 the first page is
    // enough.
    while (!keptTransId.isEmpty() && !keys.contains(keptTransId) && read.size() < keptRows &&
           !pages->AtEnd()) {
        const qsizetype from = read.size();
        read << pages->Next(PageRows);
        keys << keysOf(read, from);
    }
    ReplaceRows(m_keys, keys, true, [&] {
        m_pages = std::move(pages);
        m_rows = std::move(read);
        m_keys = std::move(keys);
    });
}

QList<QString> TaskViewerModel::keysOf(const QList<QVariantList> &rows, qsizetype from)
{
    QList<QString> keys;
    keys.reserve(rows.size() - from);
    for (qsizetype row = from; row < rows.size(); ++row)
        keys << textOf(rows[row].value(F::TransID));
    return keys;
}

void TaskViewerModel::Clear()
{
    beginResetModel();
    // With the pages gone canFetchMore answers false, so the emptied grid does not start to read
    // again.
    m_pages.reset();
    m_rows.clear();
    m_keys.clear();
    endResetModel();
}

bool TaskViewerModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_pages && !m_pages->AtEnd();
}

void TaskViewerModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Views call this from their own event handling, which Qt does not support exceptions passing
    // through, so a failure ends here and goes to the callback.
    try {
        append(m_pages->Next(PageRows));
    } catch (const std::exception &e) {
        // Not read again on every scroll: the grid keeps what it has.
        m_pages.reset();
        if (fetchFailed)
            fetchFailed(e);
    }
}

void TaskViewerModel::append(QList<QVariantList> rows)
{
    if (rows.isEmpty())
        return;
    // The last row number is inclusive: 10 rows added to 256 are announced as 256 to 265. An empty
    // page would put the last before the first, hence the return above. The keys are taken before
    // the rows are moved away.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_keys << keysOf(rows, 0);
    m_rows << std::move(rows);
    endInsertRows();
}

QVariant TaskViewerModel::Field(int row, TaskViewerQuery::Field field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(field);
}

int TaskViewerModel::RowOfTransId(const QString &transId) const
{
    return int(m_keys.indexOf(transId));
}

int TaskViewerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TaskViewerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Columns.size());
}

QVariant TaskViewerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= int(Columns.size()))
        return {};
    const F field = Columns[index.column()].field;
    const QVariant value = Field(index.row(), field);
    switch (role) {
    case Qt::UserRole:
        return value;
    case Qt::DisplayRole:
        return isPicture(field) ? QVariant() : QVariant(textOf(value));
    case Qt::ToolTipRole:
        return isPicture(field) ? QVariant(textOf(value)) : QVariant();
    case Qt::DecorationRole:
        if (isPicture(field)) {
            const QPixmap pm = picture(field, textOf(value));
            return pm.isNull() ? QVariant() : QVariant(pm);
        }
        return {};
    case Qt::TextAlignmentRole:
        return isPicture(field) ? QVariant(Qt::AlignCenter) : QVariant();
    default:
        return {};
    }
}

QVariant TaskViewerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < int(Columns.size()))
        return QString::fromLatin1(Columns[section].caption);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QPixmap TaskViewerModel::picture(TaskViewerQuery::Field field, const QString &value) const
{
    // The field number keeps equal texts of different columns apart: status "1" is stored under
    // "4|1". Null pixmaps are stored too, so a value without a picture is looked up once.
    const QString key = QString::number(field) + '|' + value;
    const auto found = m_pictures.constFind(key);
    if (found != m_pictures.constEnd())
        return *found;
    QPixmap pm;
    if (field == F::Origin)
        pm = TaskViewerPictures::Origin(value);
    else if (field == F::Role)
        pm = TaskViewerPictures::Role(value);
    else
        pm = TaskViewerPictures::Status(value);
    m_pictures.insert(key, pm);
    return pm;
}

/*
 * Holds the to-do rows as one flat list of values, row after row, with a text key and a bold flag
 * kept beside each row. A full read replaces everything and records whether more rows may follow;
 * further windows are appended at the end through the fetch function. The lists must grow and
 * shrink together, as cells, keys and flags are all found by row number. The lookup from key to
 * row is built only when asked for and is marked stale by each change of rows.
 */
#include "todotasks/ToDoGridModel.h"

#include "base/grid/GridFilterProxy.h"
#include "platform/ui/ImageList.h"
#include "platform/db/AdoType.h"
#include "platform/system/RegionalDate.h"
#include "todotasks/clsToDoTasks.h"

#include <QFont>

namespace {

// The leading whole number of a stored status; -1 when it has none.
int statusOf(const QVariant &value)
{
    if (value.isNull())
        return -1;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return int(value.toLongLong());
    default:
        break;
    }
    bool ok = false;
    // Other types go through their text, which must be a number as a whole: "0.6" rounds to 1,
    // while "1 open" gives -1.
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? qRound(number) : -1;
}

// A cell's text: a date and time as a database that keeps it as text shows
// it ("2026-11-02 09:30:00"), whatever type the driver reads it as.
QString toDoCellText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value.toString();
    }
}

// The to-do table's columns of dates and times, whatever type the driver
// reads them as.
bool isDateColumn(const QString &field)
{
    return field == clsToDoTasks::MR_TIMEOPEN || field == clsToDoTasks::MR_TIMECLOSE ||
           field == clsToDoTasks::MR_RECORDEDDATE;
}

// A cell's text as the grid shows it: a date in the one regional form of
// the clerk's locale, any other value as stored.
QString shownText(const QString &field, const QVariant &value)
{
    const QString text = toDoCellText(value);
    // The type is tested as well, so a date in some other column also gets the regional form; a
    // time alone there stays as it is.
    const int type = value.metaType().id();
    return isDateColumn(field) || type == QMetaType::QDate || type == QMetaType::QDateTime
               ? RegionalDate::OfStored(text)
               : text;
}

} // namespace

void ToDoGridModel::SetRows(const QStringList &fields, const QStringList &captions, QVector<QVariant> values,
                            const QString &currentUser, bool more)
{
    QList<QString> keys;
    appendKeys(keys, fields, values, 0);
    // The new keys are made before anything is replaced, so that old and new rows can be compared.
    // The third argument holds only if rows were bound before with the same fields in the same
    // order.
    ReplaceRows(m_keys, keys, m_bound && fields == m_fields, [&] {
        m_fields = fields;
        m_captions = captions;
        m_values = std::move(values);
        // Whole rows only: 23 values over 5 fields make 4 rows, and the rest is never addressed.
        m_rowCount = m_fields.isEmpty() ? 0 : int(m_values.size() / m_fields.size());
        m_keys = std::move(keys);
        m_rowOfKeyKnown = false;
        m_statusColumn = FieldIndex(QStringLiteral("MR_STATUS"));
        m_taskIdColumn = FieldIndex(QStringLiteral("MR_TASKID"));
        m_currentUser = currentUser;
        // The flags are emptied first because growing the list keeps old entries, and a row no
        // longer locked would stay bold. The status column must be known by now, as the marking
        // depends on it.
        m_bold.clear();
        markBold(0);
        m_more = more && m_fetch != nullptr;
        m_bound = true;
    });
}

void ToDoGridModel::appendKeys(QList<QString> &keys, const QStringList &fields,
                               const QVector<QVariant> &values, qsizetype from) const
{
    if (fields.isEmpty())
        return;
    const auto indexOf = [&](const QString &field) {
        for (int f = 0; f < fields.size(); ++f)
            if (fields[f].compare(field, Qt::CaseInsensitive) == 0)
                return f;
        return -1;
    };
    QList<int> columns;
    for (const QString &field : m_keyFields)
        columns << indexOf(field);
    // Without the table's key among the fields: the task and its parent.
    if (columns.isEmpty() || columns.contains(-1)) {
        columns.clear();
        for (const char *field : {"MR_TASKID", "MR_PARENT"})
            if (const int f = indexOf(QLatin1String(field)); f >= 0)
                columns << f;
    }
    const qsizetype width = fields.size();
    for (qsizetype at = from * width; at + width <= values.size(); at += width) {
        QString key;
        for (const int column : std::as_const(columns)) {
            // A null apart from an empty text; the parts apart by a sign no
            // key holds.
            const QVariant &value = values[at + column];
            // Each part ends with the separator, so "1" and "23" do not give the same key as "12"
            // and "3".
            key += (value.isNull() ? QStringLiteral("\x1e") : value.toString()) + QChar(0x1f);
        }
        keys << key;
    }
}

void ToDoGridModel::markBold(int from)
{
    m_bold.resize(m_rowCount, false);
    const int user = FieldIndex(QStringLiteral("MR_USEROPEN"));
    if (m_statusColumn < 0 || user < 0)
        return;
    for (int r = from; r < m_rowCount; ++r) {
        // Bold needs both status 1 and a holder equal to the current user, upper and lower case
        // told apart. Rows before the starting one keep their flags.
        if (statusOf(Value(r, m_statusColumn)) != 1)
            continue;
        const QVariant holder = Value(r, user);
        m_bold[r] = (holder.isNull() ? QString() : holder.toString()) == m_currentUser;
    }
}

bool ToDoGridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_bound && m_more;
}

void ToDoGridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid())
        return;
    // With this flag set the model reads nothing itself and only passes the request on, leaving it
    // to the receiver to call ReadOn.
    if (m_viewReadsHeld)
        emit MoreAsked();
    else
        ReadOn(PageRows);
}

void ToDoGridModel::ReadOn(int count)
{
    if (!canFetchMore(QModelIndex()) || m_fields.isEmpty() || count <= 0)
        return;
    // The rows are fetched before the insertion is announced, so an empty answer leaves the views
    // undisturbed.
    QVector<QVariant> values = m_fetch(m_rowCount, count);
    const int rows = int(values.size() / m_fields.size());
    // Set before the return for an empty answer, or the view would go on asking. Of 200 rows asked
    // for, 150 end the reading; a full 200 allow another try, which may then bring none.
    m_more = rows >= count;
    if (rows == 0)
        return;
    // The last row number is inclusive: 150 rows added to 200 are announced as 200 to 349.
    beginInsertRows(QModelIndex(), m_rowCount, m_rowCount + rows - 1);
    // Cut to whole rows, because a remainder would shift the cells of all rows appended later.
    m_values.append(values.mid(0, qsizetype(rows) * m_fields.size()));
    const int from = m_rowCount;
    m_rowCount += rows;
    markBold(from);
    appendKeys(m_keys, m_fields, m_values, from);
    m_rowOfKeyKnown = false;
    endInsertRows();
}

void ToDoGridModel::Clear()
{
    beginResetModel();
    m_values.clear();
    m_rowCount = 0;
    m_bold.clear();
    m_keys.clear();
    m_rowOfKeyKnown = false;
    // The fields stay, so the columns remain while the rows go; without the bound flag nothing
    // more is fetched.
    m_bound = false;
    m_more = false;
    endResetModel();
}

void ToDoGridModel::DropRows()
{
    const bool bound = m_bound;
    Clear();
    // Clearing takes the flag away, so it is put back: the grid counts as bound and may be
    // refreshed. More rows are still not expected, so scrolling does not ask the lost register.
    m_bound = bound;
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
    return Value(row, FieldIndex(field));
}

QVariant ToDoGridModel::Value(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_fields.size())
        return {};
    // With 5 fields, row 3 and column 2 are at 3 * 5 + 2 = 17. Rows or columns outside the range,
    // such as the -1 of an unknown field, have been answered with an empty value.
    return m_values[qsizetype(row) * m_fields.size() + column];
}

QVariant ToDoGridModel::StatusPicture(const QVariant &status)
{
    switch (statusOf(status)) {
    case 0:
        return ImageList::Picture(QStringLiteral("TI_OPEN"));
    case 1:
        return ImageList::Picture(QStringLiteral("TI_LOCKED"));
    default:
        return {};
    }
}

const QVariant &ToDoGridModel::statusPicture(const QVariant &status) const
{
    static const QVariant none;
    const int s = statusOf(status);
    // Keeps the index within the two pictures held; each is looked up when first needed and then
    // reused for every cell painted.
    if (s != 0 && s != 1)
        return none;
    if (!m_pictures[s].isValid())
        m_pictures[s] = StatusPicture(s);
    return m_pictures[s];
}

int ToDoGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int ToDoGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ToDoGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= m_fields.size())
        return {};
    const QVariant value = Value(index.row(), index.column());
    const bool status = index.column() == m_statusColumn;
    switch (role) {
    case Qt::DisplayRole:
        // The status column shows no text, only its picture; the stored value is given as the
        // tooltip.
        return status || value.isNull() ? QVariant() : QVariant(shownText(m_fields[index.column()], value));
    case Qt::EditRole:
    case Qt::UserRole:
        return value;
    case Qt::DecorationRole:
        return status ? statusPicture(value) : QVariant();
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
        // A date column filters by the date typed, in the form it shows.
        if (isDateColumn(m_fields[section]))
            return AdoType::DBTimeStamp;
        // The type comes from the first value that is not null among the rows held, so a column
        // with only nulls reports none.
        for (int r = 0; r < m_rowCount; ++r)
            if (const QVariant value = Value(r, section); !value.isNull())
                return AdoType::OfMetaType(value.metaType().id());
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

int ToDoGridModel::RowOfKey(const QString &key) const
{
    if (!m_rowOfKeyKnown) {
        m_rowOfKey.clear();
        m_rowOfKey.reserve(m_keys.size());
        // Runs from the last row to the first so that the first of several rows with one key wins:
        // for rows 2 and 5, 5 is entered and then replaced by 2.
        for (int row = static_cast<int>(m_keys.size()) - 1; row >= 0; --row)
            m_rowOfKey.insert(m_keys[row], row);
        m_rowOfKeyKnown = true;
    }
    return m_rowOfKey.value(key, -1);
}

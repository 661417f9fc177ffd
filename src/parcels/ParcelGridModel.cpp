#include "parcels/ParcelGridModel.h"

#include "base/sql/HeldRow.h"
#include "base/sql/ProjectSql.h"
#include "base/grid/CardRowStyle.h"
#include "parcels/FolderStatements.h"
#include "parcels/ParcelRowRefresh.h"
#include "platform/db/QueryRows.h"
#include "platform/pin/GlyphField.h"
#include "parcels/CardServices.h"
#include "platform/grid/GridStyles.h"
#include "platform/ui/ImageList.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/db/SqlDialect.h"
#include "base/grid/GridFilterProxy.h"
#include "base/state/ProgramState.h"
#include "platform/db/BackgroundIds.h"
#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "platform/db/AdoType.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/fields/InputBounds.h"
#include "platform/system/RegionalDate.h"

#include <QBrush>
#include <QSet>
#include <QScopeGuard>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kHistory = QStringLiteral("GenealogyHistory");
// What the indicator columns show, named in a box that says they could not be.
const QString kHistoryMarks = QStringLiteral("the folder's history marks");
const QString kLinkedMarks = QStringLiteral("the folder's linked-view marks");
const QString kLinked = QStringLiteral("LINKEDODBC");

} // namespace

ParcelGridModel::ParcelGridModel(const ProgramState &state, CardServices &services, QObject *parent)
    : QAbstractTableModel(parent), m_state(state), m_services(services),
      m_historyBeside(std::make_unique<BackgroundIds>())
{
}

ParcelGridModel::~ParcelGridModel() = default;

void ParcelGridModel::SetColumns(const QList<ParcelGridColumn> &columns)
{
    m_keptPlace = false;
    beginResetModel();
    m_columns = columns;
    m_autoColumns = columns.isEmpty();
    bindColumns();
    endResetModel();
    readIndicators();
}

int ParcelGridModel::fieldIndex(const QString &name) const
{
    // Asked by the same few names for every selected row: each name is
    // lowered once.
    if (const auto known = m_fieldsAsAsked.constFind(name); known != m_fieldsAsAsked.cend())
        return known.value();
    const int field = m_fieldsByName.value(name.toLower(), -1);
    m_fieldsAsAsked.insert(name, field);
    return field;
}

void ParcelGridModel::bindColumns()
{
    m_columnFields.clear();
    for (const ParcelGridColumn &column : m_columns)
        m_columnFields << fieldIndex(column.dataField);
}

void ParcelGridModel::learnTableFields(const QSqlRecord &record)
{
    m_tableFields.clear();
    for (int f = 0; f < record.count(); ++f)
        m_tableFields.insert(record.fieldName(f).toLower(), record.fieldName(f));
}

QStringList ParcelGridModel::FieldsToRead()
{
    if (m_autoColumns || !m_state.pinGlyphs)
        return {};
    const FolderStatements sql(m_state);
    for (const GlyphField &field : sql.Glyph().Fields())
        if (field.StartPosition() + field.DatabaseOffset() < 1 || field.DatabaseLength() < 0)
            return {};
    if (m_tableFields.isEmpty())
        learnTableFields(ProjectSql(m_state).WhileOpen().Select(sql.NoRows()).record());
    // Besides the columns: what the selection's commands read of a row (the
    // map link's queue and the condominium dialog among them).
    QStringList wanted = {m_state.colParcelID,  m_state.colPin,        m_state.colActive,
                          m_state.colStatus,    m_state.colParcelType, m_state.colParentID,
                          m_state.colParentPin, m_state.colSubName,    m_state.colEsriParcelType};
    QSet<QString> segments;
    for (const GlyphField &field : sql.Glyph().Fields())
        segments.insert(field.Name().toLower());
    for (const ParcelGridColumn &column : m_columns) {
        const QString field = column.dataField;
        if (field.startsWith(kLinked)) {
            bool ok = false;
            const int tabIndex = field.mid(kLinked.size()).toInt(&ok);
            if (m_state.showLinkedViewColumn && ok)
                wanted << m_services.LinkedViewParentField(tabIndex);
        } else if (field != kHistory && !segments.contains(field.toLower())) {
            wanted << field;
        }
    }
    QStringList fields;
    QSet<QString> seen;
    for (const QString &name : wanted) {
        const QString key = name.toLower();
        if (m_tableFields.contains(key) && !seen.contains(key)) {
            seen.insert(key);
            fields << m_tableFields.value(key);
        }
    }
    if (!seen.contains(m_state.colParcelID.toLower()) || !seen.contains(m_state.colPin.toLower()))
        return {};
    return fields;
}

void ParcelGridModel::deriveSegments()
{
    m_segments.clear();
    if (m_pinField < 0 || !m_state.pinGlyphs)
        return;
    for (const GlyphField &field : FolderStatements(m_state).Glyph().Fields()) {
        if (fieldIndex(field.Name()) >= 0)
            continue;
        m_segments.push_back({field.StartPosition() + field.DatabaseOffset() - 1, field.DatabaseLength()});
        m_record.append(QSqlField(field.Name(), QMetaType::fromType<QString>()));
        m_fieldsByName.insert(field.Name().toLower(), m_record.count() - 1);
        m_fieldsAsAsked.clear();
    }
}

void ParcelGridModel::learnDateFields()
{
    m_dateFields.fill(false, m_record.count());
    m_dateForms.fill(QString(), m_record.count());
    for (int f = 0; f < m_record.count(); ++f) {
        const int type = m_record.field(f).metaType().id();
        const auto field =
            m_state.parcelFields ? m_state.parcelFields->ItemByName(m_record.fieldName(f)) : nullptr;
        m_dateFields[f] = type == QMetaType::QDate || type == QMetaType::QDateTime ||
                          (field && field->DataKind() == FieldDefinition::DateTime);
        if (m_dateFields[f] && field)
            m_dateForms[f] = field->Format().DateFormat().trimmed();
    }
}

void ParcelGridModel::Read(const QString &statement, bool fromFields, const QString &folderPrefix)
{
    startHistoryBeside(folderPrefix);
    try {
        QSqlQuery query = ProjectSql(m_state).WhileOpen().Select(statement);
        ProjectSql::WhileReading(statement, [&] { Load(query, statement, fromFields, folderPrefix); });
    } catch (const ProgramError &e) {
        readFailed(e);
        throw;
    } catch (...) {
        m_historyBeside->Take();
        throw;
    }
}

void ParcelGridModel::readFailed(const ProgramError &error)
{
    m_historyBeside->Take();
    // What lies in the register's place is no register: the rows shown are
    // of a register that is no longer there.
    if (error.Number() == ErrorNumber::RegisterFileRefused)
        DropRows();
}

void ParcelGridModel::DropRows()
{
    if (rows() == 0)
        return;
    beginResetModel();
    m_store = ParcelRowStore();
    m_rowsById.clear();
    m_rowsIndexed = false;
    m_history.clear();
    m_linked.clear();
    endResetModel();
}

QString ParcelGridModel::CountOf(const QString &statement) const
{
    QSqlQuery query = ProjectSql(m_state).WhileOpen().Select(statement);
    return QueryRows::Next(query)
               ? QString::number(m_state.sqlDialect->VariantToText(query.value(0)).toLongLong())
               : QString();
}

bool ParcelGridModel::showsHistory() const
{
    if (!m_state.showHistoryColumn)
        return false;
    for (const ParcelGridColumn &column : m_columns)
        if (column.dataField == kHistory)
            return true;
    return false;
}

void ParcelGridModel::startHistoryBeside(const QString &folderPrefix)
{
    // A folder's history is read by its PIN range, not by its rows' ids, so
    // it need not wait for them: a copy of the connection reads it meanwhile.
    if (folderPrefix.isEmpty() || m_autoColumns || !showsHistory())
        return;
    try {
        const QString statement = m_services.FolderParcelsWithGenealogyStatement(folderPrefix);
        if (!statement.isEmpty())
            ProjectSql(m_state).StartBeside(*m_historyBeside, statement);
    } catch (const std::exception &) {
        // It then runs after the rows, where its error is reported.
    }
}

QSet<long> ParcelGridModel::parcelsWithHistory()
{
    QList<long> ids;
    ids.reserve(rows());
    for (int r = 0; r < rows(); ++r)
        ids << ParcelId(r);
    return m_folderPrefix.isEmpty() ? m_services.ParcelsWithGenealogy(ids)
                                    : m_services.FolderParcelsWithGenealogy(ids, m_folderPrefix);
}

void ParcelGridModel::Load(QSqlQuery &query, const QString &statement, bool fromFields,
                           const QString &folderPrefix)
{
    const QSqlRecord record = query.record();
    ParcelRowStore store;
    // Folders of a level are of a size: the last rows read are the guess
    // (not the empty grid of a folder above them, opened in between).
    store.Read(query, m_expectedRows);
    takeRows(record, std::move(store), statement, fromFields, folderPrefix);
}

void ParcelGridModel::ReadAgain(const QString &statement, bool rowsFiltered)
{
    m_keptPlace = false;
    if (statement != m_sourceText) {
        Read(statement);
        return;
    }
    const QString folderPrefix = m_folderPrefix;
    startHistoryBeside(folderPrefix);
    try {
        QSqlQuery query = ProjectSql(m_state).WhileOpen().Select(statement);
        ProjectSql::WhileReading(statement, [&] {
            const QSqlRecord record = query.record();
            ParcelRowStore store;
            store.Read(query, rows());
            if (sameFields(record) && sameParcels(store))
                takeRowsInPlace(std::move(store), rowsFiltered);
            else if (!sameFields(record) || !takeRowsByParcel(store))
                takeRows(record, std::move(store), statement, false, folderPrefix);
        });
    } catch (const ProgramError &e) {
        readFailed(e);
        throw;
    } catch (...) {
        m_historyBeside->Take();
        throw;
    }
}

bool ParcelGridModel::sameFields(const QSqlRecord &record) const
{
    if (record.count() != m_store.Fields())
        return false;
    for (int f = 0; f < record.count(); ++f)
        if (record.fieldName(f) != m_record.fieldName(f))
            return false;
    return true;
}

bool ParcelGridModel::sameParcels(const ParcelRowStore &store) const
{
    if (store.Rows() != rows() || m_idField < 0)
        return false;
    for (int r = 0; r < rows(); ++r)
        if (store.Value(r, m_idField) != m_store.Value(r, m_idField))
            return false;
    return true;
}

void ParcelGridModel::takeRowsInPlace(ParcelRowStore store, bool rowsFiltered)
{
    m_keptPlace = true;
    const QList<int> changed = m_store.ChangedRows(store);
    if (rowsFiltered && !changed.isEmpty()) {
        // A changed row may leave or join the filter: as a layout change the
        // filter sorts its rows out again, and the view keeps the clerk's
        // open Shift range open. Every row stays where it was, and so does
        // every persistent index.
        tellLayoutAboutToChange([this](int row) { return row < rows() ? row : -1; });
        m_store = std::move(store);
        m_read = nextRead();
        m_errorReported = false;
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        readIndicators();
        return;
    }
    m_store = std::move(store);
    m_read = nextRead();
    m_errorReported = false;
    readIndicators();
    // Each run of changed rows in one change: the filter and the view take
    // them at once, not a row at a time.
    const int lastColumn = columnCount() - 1;
    for (qsizetype i = 0; i < changed.size();) {
        qsizetype j = i;
        while (j + 1 < changed.size() && changed[j + 1] == changed[j] + 1)
            ++j;
        emit dataChanged(index(changed[i], 0), index(changed[j], lastColumn));
        i = j + 1;
    }
}

int ParcelGridModel::RowAfterLayoutChange(int row) const
{
    return m_rowAfterChange ? m_rowAfterChange(row) : CannotTell;
}

// The views and proxies hear that only rows move; a proxy asks, while it
// hears it, where each of its rows goes.
void ParcelGridModel::tellLayoutAboutToChange(const std::function<int(int)> &rowAfter)
{
    m_rowAfterChange = rowAfter;
    const auto told = qScopeGuard([this] { m_rowAfterChange = nullptr; });
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool ParcelGridModel::takeRowsByParcel(ParcelRowStore &store)
{
    if (m_idField < 0 || m_idField >= store.Fields())
        return false;
    // Where each parcel read now stands, asked only of the rows a
    // persistent index holds, here or on the proxy before the view (the
    // current row, a selection), and of the first rows until one parcel is
    // found to stay: by a walk through the ids read while few are asked,
    // else from a hash of them all, which RowOfParcel keeps.
    constexpr int kWalks = 8;
    QHash<long, int> rowsById;
    bool indexed = false;
    int walks = 0;
    QHash<int, int> asked;
    const auto rowAfter = [&](int row) {
        if (const auto known = asked.constFind(row); known != asked.cend())
            return known.value();
        const long id = ParcelId(row);
        int found = ParcelRowStore::NotIntegers;
        if (!indexed && walks < kWalks && (found = store.LastRowOfInteger(m_idField, id)) >= -1)
            ++walks;
        if (found < -1) {
            if (!indexed) {
                rowsById.reserve(store.Rows());
                for (int r = 0; r < store.Rows(); ++r)
                    rowsById.insert(static_cast<long>(store.Value(r, m_idField).toLongLong()), r);
                indexed = true;
            }
            found = rowsById.value(id, -1);
        }
        asked.insert(row, found);
        return found;
    };
    bool survives = false;
    for (int r = 0; r < rows() && !survives; ++r)
        survives = rowAfter(r) >= 0;
    if (!survives)
        return false;
    // The columns stay: the view and the selection keep their own place,
    // anchor and current row on the parcels that stay; a gone parcel's
    // indexes become invalid, a new parcel's row is not selected.
    m_keptPlace = true;
    tellLayoutAboutToChange([&](int row) { return row >= 0 && row < rows() ? rowAfter(row) : -1; });
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const int row = rowAfter(index.row());
        after << (row >= 0 ? createIndex(row, index.column()) : QModelIndex());
    }
    if (store.Rows() > 0)
        m_expectedRows = store.Rows();
    m_store = std::move(store);
    m_read = nextRead();
    m_errorReported = false;
    m_rowsById = std::move(rowsById);
    m_rowsIndexed = indexed;
    m_lookups = 0;
    // One index at a time: the list form takes every moved index out of the
    // model's hash before it puts any back, and each one put back walks the
    // emptied stretch of the hash to the next index still there, a large
    // selection's square; put back one by one, each lands among the others.
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changePersistentIndex(before[i], after[i]);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    readIndicators();
    return true;
}

void ParcelGridModel::takeRows(const QSqlRecord &record, ParcelRowStore store, const QString &statement,
                               bool fromFields, const QString &folderPrefix)
{
    m_folderPrefix = folderPrefix;
    if (store.Rows() > 0)
        m_expectedRows = store.Rows();
    const int fields = record.count();
    m_keptPlace = false;
    beginResetModel();
    m_record = record;
    m_fieldsByName.clear();
    m_fieldsAsAsked.clear();
    // The first field of a name wins: the segment aliases come before the
    // table's own columns.
    for (int f = fields - 1; f >= 0; --f)
        m_fieldsByName.insert(record.fieldName(f).toLower(), f);
    m_store = std::move(store);
    m_read = nextRead();
    m_sourceText = statement;
    m_errorReported = false;
    m_idField = fieldIndex(m_state.colParcelID);
    m_pinField = fieldIndex(m_state.colPin);
    m_activeField = fieldIndex(m_state.colActive);
    m_statusField = fieldIndex(m_state.colStatus);
    // The no-row statement (the root's) names the table's fields.
    const bool noRows = statement == FolderStatements(m_state).NoRows();
    if (noRows)
        learnTableFields(record);
    else if (fromFields)
        m_fieldsStatement = statement;
    m_segments.clear();
    if (!noRows && !m_fieldsStatement.isEmpty() && statement == m_fieldsStatement)
        deriveSegments();
    learnDateFields();
    m_rowsById.clear();
    m_rowsIndexed = false;
    m_lookups = 0;
    if (m_autoColumns) {
        // Without a laid-out grid every field is a column.
        m_columns.clear();
        for (int f = 0; f < m_record.count(); ++f) {
            ParcelGridColumn column;
            column.dataField = column.caption = m_record.fieldName(f);
            m_columns << column;
        }
    }
    bindColumns();
    endResetModel();
    readIndicators();
}

QVariant ParcelGridModel::FieldValue(int row, int field) const
{
    const int own = m_store.Fields();
    if (field < own)
        return m_store.Value(row, field);
    if (row < 0 || row >= rows() || field - own >= m_segments.size())
        return QVariant();
    return segmentValue(m_store.Value(row, m_pinField), m_segments[field - own]);
}

QVariant ParcelGridModel::segmentValue(const QVariant &pin, const Segment &segment)
{
    if (pin.isNull())
        return pin;
    const QString text = pin.toString().mid(segment.begin, segment.length);
    return text.isNull() ? QString(QLatin1String("")) : text;
}

void ParcelGridModel::readIndicators()
{
    m_history.clear();
    m_linked.clear();
    // What Read started beside the rows, if anything: it was this folder's.
    const std::optional<QSet<qlonglong>> historyBeside = m_historyBeside->Take();
    if (rows() == 0)
        return;
    const auto answer = [](bool yes) { return yes ? Indicator::Yes : Indicator::No; };
    for (int c = 0; c < m_columns.size(); ++c) {
        const QString field = m_columns[c].dataField;
        if (m_state.showHistoryColumn && field == kHistory && m_history.isEmpty()) {
            m_history.fill(Indicator::None, rows());
            try {
                const auto mark = [&](const auto &found) {
                    for (int r = 0; r < rows(); ++r)
                        m_history[r] = answer(found.contains(ParcelId(r)));
                };
                if (historyBeside)
                    mark(*historyBeside);
                else if (const std::optional<DatabaseError> &failure = m_historyBeside->Failure())
                    // Told as its own connection met it, in the event that
                    // read the rows: read here again it would only wait or
                    // fail once more.
                    throw *failure;
                else
                    mark(parcelsWithHistory());
            } catch (const std::exception &e) {
                m_history.fill(Indicator::None);
                report("frmStart.dgCards_FetchCellStyle", e, kHistoryMarks);
            }
        } else if (m_state.showLinkedViewColumn && field.startsWith(kLinked)) {
            bool ok = false;
            const int tabIndex = field.mid(kLinked.size()).toInt(&ok);
            QVector<Indicator> &cells = m_linked[c];
            cells.fill(Indicator::None, rows());
            try {
                const QString parentField = ok ? m_services.LinkedViewParentField(tabIndex) : QString();
                if (parentField.isEmpty() || kLinked + QString::number(tabIndex) != field)
                    continue;
                // The distinct join values are asked at once.
                QStringList values;
                values.reserve(rows());
                QSet<QString> distinct;
                for (int r = 0; r < rows(); ++r) {
                    values << m_state.sqlDialect->VariantToText(Value(r, parentField));
                    distinct.insert(values.last());
                }
                const QSet<QString> found =
                    m_services.LinkedViewRecords(tabIndex, QStringList(distinct.begin(), distinct.end()));
                for (int r = 0; r < rows(); ++r)
                    cells[r] = answer(found.contains(values[r]));
            } catch (const std::exception &e) {
                cells.fill(Indicator::None);
                report("frmStart.dgCards_FetchCellStyle", e, kLinkedMarks);
            }
        }
    }
    // Read after the reset, so that an error box never shows a half-reset
    // grid; the cells take their pictures now.
    if (!m_history.isEmpty() || !m_linked.isEmpty())
        emit dataChanged(index(0, 0), index(static_cast<int>(rows()) - 1, columnCount() - 1),
                         {Qt::DecorationRole});
}

bool ParcelGridModel::RefreshRows(const QSet<long> &parcelIds)
{
    if (parcelIds.isEmpty() || rows() == 0)
        return true;
    // More parcels than the grid holds rows cost less read whole.
    if ((parcelIds.size() > MaxRowsRefreshed && parcelIds.size() > rows()) || m_idField < 0 ||
        m_idField >= m_store.Fields())
        return false;
    const ProjectSql sql(m_state);
    const ParcelRowRefresh refresh(m_sourceText, sql.Quoted(m_record.fieldName(m_idField)));
    if (!refresh.Possible())
        return false;
    const int fields = m_store.Fields();
    // The fields whose change may move a row, asked once.
    QVector<bool> orders(fields);
    for (int f = 0; f < fields; ++f)
        orders[f] = refresh.Orders(m_record.fieldName(f));
    QList<qint64> ids(parcelIds.begin(), parcelIds.end());
    std::sort(ids.begin(), ids.end());
    // Read whole before anything changes: a row that came or went, or moved
    // in the order, leaves the grid as it was for the whole re-read. The
    // ids go a statement's list at a time.
    QList<std::pair<int, QVector<QVariant>>> read;
    read.reserve(std::min<qsizetype>(ids.size(), rows()));
    QSet<long> found;
    found.reserve(ids.size());
    for (const QList<qint64> &chunk : HeldRow::Chunks(ids)) {
        const QString statement = refresh.Rows(ProjectSql::IdList(chunk));
        QSqlQuery query = sql.WhileOpen().Select(statement);
        const bool inPlace = ProjectSql::WhileReading(statement, [&] {
            if (query.record().count() != fields)
                return false;
            while (QueryRows::Next(query)) {
                QVector<QVariant> values(fields);
                for (int f = 0; f < fields; ++f)
                    values[f] = query.value(f);
                const long id = static_cast<long>(values[m_idField].toLongLong());
                const int row = RowOfParcel(id);
                if (row < 0 || found.contains(id))
                    return false;
                found.insert(id);
                for (int f = 0; f < fields; ++f)
                    if (orders[f] && values[f] != m_store.Value(row, f))
                        return false;
                read.append({row, std::move(values)});
            }
            return true;
        });
        if (!inPlace)
            return false;
    }
    // A parcel shown that the statement no longer gives has left the rows.
    for (long id : parcelIds)
        if (!found.contains(id) && RowOfParcel(id) >= 0)
            return false;
    QList<int> changed;
    for (const auto &[row, values] : std::as_const(read))
        if (m_store.ReplaceRow(row, values))
            changed << row;
    m_read = nextRead();
    readIndicators(changed);
    // One change from the first row read to the last: the filter and the
    // view take it at once, not a row at a time.
    if (!changed.isEmpty()) {
        const auto [first, last] = std::minmax_element(changed.begin(), changed.end());
        emit dataChanged(index(*first, 0), index(*last, columnCount() - 1));
    }
    return true;
}

void ParcelGridModel::readIndicators(const QList<int> &rowsRead)
{
    if (rowsRead.isEmpty())
        return;
    const auto answer = [](bool yes) { return yes ? Indicator::Yes : Indicator::No; };
    QString reading = kHistoryMarks;
    try {
        if (!m_history.isEmpty()) {
            QList<long> ids;
            for (int r : rowsRead)
                ids << ParcelId(r);
            const QSet<long> found = m_services.ParcelsWithGenealogy(ids);
            for (int r : rowsRead)
                m_history[r] = answer(found.contains(ParcelId(r)));
        }
        reading = kLinkedMarks;
        for (auto it = m_linked.begin(); it != m_linked.end(); ++it) {
            const QString field = m_columns.value(it.key()).dataField;
            bool ok = false;
            const int tabIndex = field.mid(kLinked.size()).toInt(&ok);
            const QString parentField = ok ? m_services.LinkedViewParentField(tabIndex) : QString();
            if (parentField.isEmpty())
                continue;
            QStringList values;
            for (int r : rowsRead)
                values << m_state.sqlDialect->VariantToText(Value(r, parentField));
            const QSet<QString> found = m_services.LinkedViewRecords(tabIndex, values);
            for (qsizetype i = 0; i < rowsRead.size(); ++i)
                (*it)[rowsRead[i]] = answer(found.contains(values[i]));
        }
    } catch (const std::exception &e) {
        report("frmStart.dgCards_FetchCellStyle", e, reading);
    }
}

int ParcelGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows());
}

int ParcelGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ParcelGridModel::Value(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    if (row < 0 || row >= rows() || f < 0)
        return QVariant();
    return FieldValue(row, f);
}

QStringList ParcelGridModel::fieldNames() const
{
    QStringList fields;
    for (int i = 0; i < m_record.count(); ++i)
        fields << m_record.fieldName(i);
    return fields;
}

QVector<QVariant> ParcelGridModel::rowValues(int row) const
{
    QVector<QVariant> values;
    values.reserve(m_record.count());
    const int own = m_store.Fields();
    for (int f = 0; f < own && f < m_record.count(); ++f)
        values << m_store.Value(row, f);
    // The segments are cut from the one PIN the row gives.
    if (values.size() < m_record.count()) {
        const QVariant pin = m_pinField >= 0 && m_pinField < own ? values[m_pinField] : QVariant();
        for (int f = int(values.size()); f < m_record.count(); ++f)
            values << (f - own < m_segments.size() ? segmentValue(pin, m_segments[f - own]) : QVariant());
    }
    return values;
}

ParcelRows ParcelGridModel::Snapshot(const QList<long> &selectedIds) const
{
    QList<int> selected;
    for (long id : selectedIds)
        if (const int row = RowOfParcel(id); row >= 0)
            selected << row;
    QVector<QVector<QVariant>> values(rows());
    for (int row = 0; row < rows(); ++row)
        values[row] = rowValues(row);
    return ParcelRows(fieldNames(), std::move(values), selected);
}

ParcelRows ParcelGridModel::SelectedRows(const QList<long> &selectedIds) const
{
    QVector<QVector<QVariant>> values;
    QList<int> selected;
    values.reserve(selectedIds.size());
    selected.reserve(selectedIds.size());
    for (long id : selectedIds) {
        if (const int row = RowOfParcel(id); row >= 0) {
            selected << int(values.size());
            values << rowValues(row);
        }
    }
    ParcelRows copy(fieldNames(), std::move(values), std::move(selected));
    copy.SetGridRead(m_read);
    return copy;
}

int ParcelGridModel::FieldOfColumn(int column) const
{
    return column >= 0 && column < m_columnFields.size() ? m_columnFields[column] : -1;
}

long ParcelGridModel::ParcelId(int row) const
{
    if (row < 0 || row >= rows() || m_idField < 0)
        return -1;
    return static_cast<long>(m_store.Value(row, m_idField).toLongLong());
}

int ParcelGridModel::RowOfParcel(long parcelId) const
{
    if (m_idField < 0)
        return -1;
    constexpr int kWalks = 8;
    if (!m_rowsIndexed && m_lookups < kWalks) {
        const int row = m_store.LastRowOfInteger(m_idField, parcelId);
        if (row != ParcelRowStore::NotIntegers) {
            ++m_lookups;
            return row;
        }
    }
    if (!m_rowsIndexed) {
        m_rowsById.reserve(rows());
        for (int r = 0; r < rows(); ++r)
            m_rowsById.insert(m_store.Value(r, m_idField).toLongLong(), r);
        m_rowsIndexed = true;
    }
    return m_rowsById.value(parcelId, -1);
}

QString ParcelGridModel::RowStyle(int row) const
{
    const SqlDialect &dialect = *m_state.sqlDialect;
    const QString active =
        m_activeField >= 0 ? dialect.VariantToText(m_store.Value(row, m_activeField)) : QString();
    const QString pin = m_pinField >= 0 ? dialect.PinToText(m_store.Value(row, m_pinField)) : QString();
    const QString status =
        m_statusField >= 0 ? dialect.VariantToText(m_store.Value(row, m_statusField)) : QString();
    const int length = m_state.pinGlyphs ? m_state.pinGlyphs->Item(QStringLiteral("Database")).Length() : -1;
    return CardRowStyle::Choose(active, pin.size() == length, status);
}

QVariant ParcelGridModel::picture(int row, int column) const
{
    Indicator answer = Indicator::None;
    if (m_state.showHistoryColumn && m_columns[column].dataField == kHistory)
        answer = m_history.value(row, Indicator::None);
    else if (const auto it = m_linked.constFind(column); it != m_linked.constEnd())
        answer = it->value(row, Indicator::None);
    if (answer == Indicator::None)
        return QVariant();
    return ImageList::Icon(answer == Indicator::Yes ? "check" : "delete");
}

void ParcelGridModel::report(const char *procedure, const std::exception &error,
                             const QString &notShown) const
{
    if (m_errorReported || !m_reportError)
        return;
    m_errorReported = true;
    m_reportError(QLatin1String(procedure), error, notShown);
}

QVariant ParcelGridModel::rowColour(int row, int role) const
{
    try {
        const auto style = m_styles ? m_styles->Find(RowStyle(row)) : nullptr;
        if (!style)
            return QVariant();
        return QBrush(role == Qt::BackgroundRole ? style->backColor : style->foreColor);
    } catch (const std::exception &e) {
        report("frmStart.dgCards_FetchRowStyle", e, QStringLiteral("the rows' colours"));
        return QVariant();
    }
}

// The stored value as text; a column with a value list shows the display
// text of a listed value instead, a date column the date in the one
// regional form of the clerk's locale, or in its field's own form as the
// field's input shows it.
QVariant ParcelGridModel::display(int row, int column, int field) const
{
    if (field < 0)
        return QVariant();
    const QString text = m_state.sqlDialect->VariantToText(FieldValue(row, field));
    for (const auto &item : m_columns[column].valueItems)
        if (item.first == text)
            return item.second;
    if (!m_dateFields.value(field))
        return text;
    if (const QString form = m_dateForms.value(field); !form.isEmpty())
        if (const QDateTime when = RegionalDate::Stored(text); when.isValid())
            return InputBounds::DateShown(when, form);
    return RegionalDate::OfStored(text);
}

QVariant ParcelGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows() || index.column() >= m_columns.size())
        return QVariant();
    const int row = index.row();
    const int field = m_columnFields.value(index.column(), -1);
    switch (role) {
    case Qt::DisplayRole:
        return display(row, index.column(), field);
    case Qt::EditRole:
        return field >= 0 ? FieldValue(row, field) : QVariant();
    case Qt::DecorationRole:
        if (field >= 0)
            return QVariant();
        return picture(row, index.column());
    case Qt::TextAlignmentRole:
        return field < 0 ? QVariant(Qt::AlignCenter) : QVariant();
    case ValueListRole: {
        if (!m_columns[index.column()].dropDown)
            return QVariant();
        QStringList texts;
        for (const auto &item : m_columns[index.column()].valueItems)
            texts << item.second;
        return texts;
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        return rowColour(row, role);
    default:
        return QVariant();
    }
}

QVariant ParcelGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    const int field = m_columnFields.value(section, -1);
    if (role == GridFilterProxy::DataFieldRole)
        return field >= 0 ? m_columns[section].dataField : QString(QLatin1String(""));
    // A date column filters by the date typed, in the form it shows or any
    // other the program reads, whatever type the driver gives its values.
    if (role == GridFilterProxy::AdoTypeRole && field >= 0)
        return m_dateFields.value(field) ? int(AdoType::DBTimeStamp)
                                         : AdoType::OfMetaType(m_record.field(field).metaType().id());
    if (role == GridFilterProxy::DateFormatRole && field >= 0)
        return m_dateForms.value(field);
    if (role == Qt::DecorationRole && m_headingPictures.contains(section))
        return ImageList::Icon(m_headingPictures.value(section));
    return QVariant();
}

// A heading is announced only where its picture changes: the header lays
// itself out again on each announcement, and the grid is painted once more.
void ParcelGridModel::SetHeadingPicture(int column, const QString &key)
{
    if (m_headingPictures.value(column) == key)
        return;
    if (key.isEmpty())
        m_headingPictures.remove(column);
    else
        m_headingPictures.insert(column, key);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ParcelGridModel::ResetHeadingPictures()
{
    if (m_headingPictures.isEmpty())
        return;
    QList<int> columns = m_headingPictures.keys();
    m_headingPictures.clear();
    std::sort(columns.begin(), columns.end());
    emit headerDataChanged(Qt::Horizontal, columns.first(), columns.last());
}

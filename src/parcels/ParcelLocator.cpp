/*
 * Turns an id, a PIN or a map's list of them into folders opened in the tree and rows selected in
 * the grid. Both entry points look the parcels up through query, which also reads the segment
 * values of their PINs. openFolders joins those values into folder keys and opens them from the
 * top down, since a deeper folder is loaded by expanding the one above it. Rows are looked up
 * last, in the grid the deepest folder has filled. A map's list is stored in the shared
 * MapSelection before the "Map Selection" folder is opened, because that folder reads it again.
 */
#include "parcels/ParcelLocator.h"

#include "platform/db/QueryRows.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "parcels/MapSelection.h"
#include "parcels/PinSegmentHelpers.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

#include <algorithm>

namespace {

// Level 1 has the letter A (64 + 1), so level 2 with the prefix "0102" gives "B0102".
QString levelKey(int index, const QString &prefix)
{
    return QString(QChar(64 + index)) + prefix;
}

} // namespace

ParcelLocator::ParcelLocator(ProgramState &state, View view, MapSelection &mapSelection)
    : m_state(state), m_view(std::move(view)), m_mapSelection(mapSelection)
{
}

// Blanks around a number are dropped, but an empty item is refused, so "12, 13" is read and
// "12,,13" or an empty list is not. On false, ids still holds the numbers before the bad item.
bool ParcelLocator::ParseIds(const QString &list, QList<qlonglong> &ids)
{
    ids.clear();
    for (const QString &item : list.split(',')) {
        bool ok = false;
        const qlonglong id = item.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        ids << id;
    }
    return true;
}

// The list carries no outer quotes: A1','A2 gives A1 and A2, and a text without the separator
// comes back as one item.
QStringList ParcelLocator::SplitPins(const QString &list)
{
    return list.split("','");
}

// Both ends are included: with "B" as the first and "D" as the last letter, levels 2 to 4 are
// folders.
bool ParcelLocator::isFolderLevel(int index) const
{
    if (m_state.initialGranularity.isEmpty() || m_state.maxGranularity.isEmpty())
        return false;
    const int a = m_state.initialGranularity.at(0).toUpper().unicode();
    const int b = m_state.maxGranularity.at(0).unicode();
    return a <= 64 + index && 64 + index <= b;
}

bool ParcelLocator::SelectTreeViewNode(const QString &key)
{
    if (!m_view.nodeExists(key)) {
        ErrorBoundary::Report(m_state, ProgramError(ErrorNumber::ElementNotFound), ErrorText::Kind::Function,
                              "frmStart.SelectTreeViewNode");
        return false;
    }
    // A folder with children counts as open once it is expanded and is then neither selected nor
    // clicked again. One without children must be selected too, as its expansion alone does not
    // show that its parcels were opened.
    if (m_view.hasChildren(key) ? m_view.isExpanded(key) : (m_view.isSelected(key) && m_view.isExpanded(key)))
        return true;
    m_view.expand(key);
    m_view.select(key);
    // nodeClickSelected acts on whatever is selected, so the key is selected once more if the
    // first request did not take hold.
    if (!m_view.isSelected(key))
        m_view.select(key);
    m_view.nodeClickSelected();
    m_view.ensureVisible(key);
    return true;
}

std::optional<QList<ParcelLocator::Parcel>> ParcelLocator::query(const QStringList &pins,
                                                                 const QList<qlonglong> &ids, bool byPin)
{
    QList<Parcel> parcels;
    const GlyphFields &fields = m_state.pinGlyphs->Item("Database").Fields();
    const QString segments = modUtilities::BuildGlyphFieldList(m_state, &fields, true);
    if (segments.isEmpty())
        return std::nullopt;
    const ProjectSql project(m_state);
    const QString head = "SELECT " + segments + project.Filled(",{tblParcels}.* FROM {tblParcels} WHERE ") +
                         project.Filled(byPin ? "{colPin}" : "{colParcelID}") + " IN (";
    const QString tail = project.Filled(") ORDER BY {colPin} ASC");
    const qsizetype count = byPin ? pins.size() : ids.size();
    // A map selection of any size is read BatchSize values at a time; a
    // parcel named twice is taken once.
    QSet<long> taken;
    for (qsizetype start = 0; start < count; start += BatchSize) {
        // 2500 values are read as 1000, 1000 and 500; with no values the loop is skipped and the
        // result is an empty list.
        const qsizetype size = qMin<qsizetype>(BatchSize, count - start);
        QVariantList values;
        values.reserve(size);
        for (qsizetype i = start; i < start + size; ++i)
            values << (byPin ? QVariant(pins.at(i)) : QVariant(ids.at(i)));
        QSqlQuery q = project.Select(
            project.Convert(head + QStringList(size, QStringLiteral("?")).join(QLatin1Char(',')) + tail),
            values);
        while (QueryRows::Next(q)) {
            Parcel parcel;
            parcel.id = q.value(m_state.colParcelID).toLongLong();
            // IN already drops a repeat within one batch; this set, kept across batches, also
            // catches a parcel named in two of them.
            if (taken.contains(parcel.id))
                continue;
            taken.insert(parcel.id);
            parcel.pin = m_state.sqlDialect->PinToText(q.value(m_state.colPin));
            // Kept in field order, so that segments[i - 1] belongs to level i in openFolders.
            for (int i = 1; i <= fields.Count(); ++i)
                parcel.segments << m_state.sqlDialect->PinToText(q.value(fields.Item(i).Name()));
            parcels << parcel;
        }
    }
    // One batch comes in the database's PIN order; several are merged in it.
    if (count > BatchSize)
        std::stable_sort(parcels.begin(), parcels.end(),
                         [](const Parcel &a, const Parcel &b) { return a.pin < b.pin; });
    return parcels;
}

// The key grows at every level, also at those above the first folder level, which open nothing.
// With the segments 01, 02, 03 and folders from B on, B0102 is opened and then C010203. The result
// is that of the last folder tried; `called` tells whether there was one.
bool ParcelLocator::openFolders(const Parcel &parcel, int deepest, bool &called)
{
    bool last = false;
    QString key;
    for (int i = 1; i <= deepest && i <= parcel.segments.size(); ++i) {
        key += parcel.segments[i - 1];
        if (isFolderLevel(i)) {
            last = SelectTreeViewNode(levelKey(i, key));
            called = true;
        }
    }
    return last;
}

void ParcelLocator::ParcelSelectSingleRow(const QString &value, bool byPin)
{
    // Refused before the tree is reset, so that a blank value or a list leaves the display as it
    // was.
    if (value.trimmed().isEmpty() || value.contains(','))
        return;
    m_view.resetTreeToRoot();
    try {
        QList<qlonglong> ids;
        if (!byPin && !ParseIds(value, ids)) {
            ErrorBoundary::Report(
                m_state,
                ProgramError::With(ErrorNumber::TypeMismatch, "\"" + value + "\" is not a parcel id."),
                ErrorText::Kind::Sub, "frmStart.ParcelSelectSingleRow");
            return;
        }
        const std::optional<QList<Parcel>> read = query({value}, ids, byPin);
        if (!read)
            return;
        const QList<Parcel> &found = *read;
        if (found.isEmpty()) {
            modMessaging::ShowInfo(m_state,
                                   "The selected parcel cannot be found in " + m_state.productTitle + ".");
            return;
        }
        const Parcel &parcel = found.first();
        const GlyphFields &fields = m_state.pinGlyphs->Item("Database").Fields();
        const int deepest = fields.IndexOfLetter(m_state.maxGranularity);
        bool called = false;
        bool opened = false;
        // value() gives an empty text past the end of the list, so a PIN without a value at the
        // deepest folder level opens nothing.
        if (deepest > 0 && !parcel.segments.value(deepest - 1).isEmpty())
            opened = openFolders(parcel, deepest, called);
        if (!called || !opened)
            return;
        m_view.clearGridSelection();
        const int row = m_view.rowOfParcel(parcel.id);
        if (row >= 0)
            m_view.selectGridRows({row});
        else
            modMessaging::ShowInfo(m_state,
                                   "The parcel " + parcel.pin + " is not among the parcels of its folder.");
        // Also runs when the parcel had no row, to pass on that the selection is now empty.
        m_view.updateGridSelection();
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.ParcelSelectSingleRow"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the parcel")});
    }
}

void ParcelLocator::ParcelsSelectedFromMap(const QString &list, bool byPin)
{
    m_view.clearGridSelection();
    m_view.resetTreeToRoot();
    // The former list is dropped before anything can fail, so an early return leaves no older
    // selection for the "Map Selection" folder.
    m_mapSelection.byPin = byPin;
    m_mapSelection.list.clear();
    try {
        const GlyphFields &fields = m_state.pinGlyphs->Item("Database").Fields();
        const int deepest = fields.IndexOfLetter(m_state.maxGranularity);
        // Stays true for an empty list and for one that matches no parcel, so both open the "Map
        // Selection" folder; found.first() below is thus reached only with a parcel in the list.
        bool spread = true;
        QList<Parcel> found;
        if (!list.trimmed().isEmpty()) {
            QList<qlonglong> ids;
            if (!byPin && !ParseIds(list, ids)) {
                ErrorBoundary::Report(m_state,
                                      ProgramError::With(ErrorNumber::TypeMismatch,
                                                         "\"" + list + "\" is not a list of parcel ids."),
                                      ErrorText::Kind::Sub, "frmStart.ParcelsSelectedFromMap");
                return;
            }
            const std::optional<QList<Parcel>> read = query(SplitPins(list), ids, byPin);
            if (!read)
                return;
            found = *read;
            if (!found.isEmpty()) {
                // The "Map Selection" folder reads the list again: ids are
                // kept as the numbers they were read as.
                QStringList idTexts;
                for (qlonglong id : ids)
                    idTexts << QString::number(id);
                m_mapSelection.list = byPin ? list : idTexts.join(",");
                // PINs are compared up to the last character of the deepest folder level: with an
                // end of 4, 0102001 and 0102005 share a folder, while 0103001 sends the whole
                // selection to "Map Selection".
                const int end = deepest > 0 ? fields.Item(deepest).EndPosition() : 0;
                spread = false;
                for (const Parcel &parcel : found)
                    if (parcel.pin.left(end) != found.first().pin.left(end))
                        spread = true;
            }
        }
        bool last = false;
        if (spread) {
            last = SelectTreeViewNode("~mapselect");
        } else {
            bool called = false;
            last = openFolders(found.first(), deepest, called);
        }
        if (last && m_view.gridRowCount() > 0) {
            m_view.clearGridSelection();
            QList<int> rows;
            QSet<int> taken;
            for (const Parcel &parcel : found) {
                const int row = m_view.rowOfParcel(parcel.id);
                // Parcels without a row are passed over silently. The rows follow the PIN order of
                // `found`, so the last one, which becomes the current row, belongs to the last PIN
                // shown.
                if (row >= 0 && !taken.contains(row)) {
                    taken.insert(row);
                    rows << row;
                }
            }
            if (!rows.isEmpty())
                m_view.selectGridRows(rows);
        }
    } catch (const ProgramError &e) {
        // Reported and ended: the selection hub does not run on a failed
        // selection.
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.ParcelsSelectedFromMap"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the parcels the map selected")});
        return;
    }
    m_view.updateGridSelection();
}

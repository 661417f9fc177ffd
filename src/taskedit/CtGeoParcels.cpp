/*
 * Brings parcels drawn in the map into the create-task grid and later links them to their parcel
 * ids. A request goes out over the map link; the drawn parcels come in separately as
 * comma-separated items, each holding a PIN, a feature id and a parcel type divided by "|". For an
 * item a PIN is composed or made unique against both grid and database, and a row is appended
 * below a child header. Once rows have parcel ids, a last message sends the feature and parcel id
 * pairs to the map. Standard exceptions are reported here and do not reach the caller.
 */
#include "taskedit/CtGeoParcels.h"

#include "base/ErrorBoundary.h"
#include "base/NumberText.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/modMessaging.h"
#include "base/services/MapLinkServices.h"
#include "platform/PinGlyph.h"
#include "platform/PinGlyphs.h"
#include "platform/ProgramError.h"
#include "platform/SqlDialect.h"
#include "taskedit/CtGrid.h"

#include <QDate>
#include <QCursor>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QThread>

namespace {

enum ParcelTypeId { Common = 1, Single = 2, Standard = 3 };

} // namespace

// The parts of the PIN format the composition reads.
struct CtGeoParcels::Shape {
    const PinGlyph &glyph;
    int fields;    // n
    // Start positions count from 1, hence the - 1 wherever they index a QString.
    int unitStart; // field n
    int unitLength;
    int codeStart; // field n - 1
    long typeId;
};

CtGeoParcels::CtGeoParcels(ProgramState &state, CtGrid &grid, Page page)
    : m_state(state), m_grid(grid), m_page(std::move(page))
{
}

QString CtGeoParcels::text(const GridArray &rows, int row, long column) const
{
    if (column < 0 || column >= rows.ColumnCount())
        return {};
    return m_state.sqlDialect->VariantToText(rows.Value(row, static_cast<int>(column)));
}

long CtGeoParcels::wholeNumber(const GridArray &rows, int row, long column) const
{
    return NumberText::RoundToLong(NumberText::Val(text(rows, row, column)));
}

void CtGeoParcels::AskForDrawnParcels()
{
    if (!m_mapLink)
        return;
    // Override cursors stack in Qt, so this needs exactly one restore; that call sits after the
    // catch and so also runs once an error has been reported.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    try {
        // The build request is sent only if the edit state check succeeds. No parcels are returned
        // here; they reach ctAddNewGeoParcelsToGrid as text.
        if (m_mapLink->SendToMRLWait(QStringLiteral("VERIFYEDITSTATE"), 10,
                                     MapLinkServices::EditSessionMessage()))
            m_mapLink->SendToMRLWait(QStringLiteral("BUILDGEOPARCELS"), 10, QString());
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.cmdCTAddNewChild_Click");
    }
    QGuiApplication::restoreOverrideCursor();
}

void CtGeoParcels::ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels)
{
    if (parcels.isEmpty() || m_state.stateCode != QLatin1String("NM"))
        return;
    // Declared outside the try and filled by the helpers, so the error report can show the
    // statement last built.
    QString sql;
    try {
        GridArray &rows = m_grid.Rows();
        const QStringList items = parcels.split(QLatin1Char(','));
        m_grid.ctAddChildHeader(rows, taskType);
        const PinGlyph &glyph = m_state.pinGlyphs->Item(QStringLiteral("Database"));
        const GlyphFields &fields = glyph.Fields();
        const int n = fields.Count();
        const Shape shape{glyph,
                          n,
                          fields.Item(n).StartPosition(),
                          fields.Item(n).Length(),
                          fields.Item(n - 1).StartPosition(),
                          m_page.parcelTypeId ? m_page.parcelTypeId() : long(Standard)};
        // Taken after the child header is added, so inheritance and the to-do values cover only
        // the new parcel rows.
        const int first = rows.Count();
        for (const QString &text : items) {
            const QStringList item = text.split(QLatin1Char('|'));
            if (item.size() < 3)
                throw ProgramError(9, QStringLiteral("Subscript out of range"));
            // Keeps what stands before field n - 1: with codeStart 14 this is the first 13
            // characters.
            const QString prefix = item[0].left(shape.codeStart - 1);
            // Types above 3 add numbered floors; the others add at most one row per drawing.
            if (shape.typeId > 3)
                addFloors(rows, shape, prefix, item, sql);
            else
                addDrawnParcel(rows, shape, prefix, item, sql);
        }
        const int last = rows.UpperBound();
        if (m_page.performInheritance)
            m_page.performInheritance(taskType, first, last, rows);
        m_grid.ctGetToDoTaskValues(first, last, rows);
        m_grid.ReBind();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.ctAddNewGeoParcelsToGrid", sql);
    }
}

void CtGeoParcels::addFloors(GridArray &rows, const Shape &shape, const QString &prefix,
                             const QStringList &item, QString &sql)
{
    const QString code = prefix + QStringLiteral("CM0");
    const int wanted = m_page.floorsWanted ? m_page.floorsWanted() : 1;
    const ProjectSql db(m_state.Connection());
    // The largest text is also the highest floor, because the number is zero-padded to the unit
    // length.
    sql = db.Convert("SELECT MAX(" + db.Quoted(m_state.colPin) + ") FROM " + db.Quoted(m_state.tblParcels) +
                     " WHERE " + db.Quoted(m_state.colPin) + " LIKE " + db.LikePrefix(code));
    QSqlQuery q(db.Database());
    q.setForwardOnly(true);
    db.Execute(q, sql);
    auto floorOf = [&](const QString &pin) {
        return NumberText::RoundToLong(NumberText::Val(pin.mid(shape.unitStart - 1, shape.unitLength)));
    };
    long firstFloor = 1;
    // MAX without matching rows still returns one row, holding null; numbering then starts from 1.
    if (q.next() && !q.value(0).isNull())
        firstFloor = floorOf(m_state.sqlDialect->VariantToText(q.value(0))) + 1;
    // Floors already in the grid but not stored yet.
    const CtGridCols &cols = m_state.ctGridCols;
    for (int r = 0; r < rows.Count(); ++r) {
        const QString pin = text(rows, r, cols.Pin);
        // Stored floor 2 gives 3 to start with; an unsaved floor 3 in the grid raises it to 4, so
        // two wanted floors become 4 and 5.
        if (wholeNumber(rows, r, cols.Transaction) == m_state.addTransTypeID && pin.startsWith(code))
            firstFloor = qMax(firstFloor, floorOf(pin) + 1);
    }
    for (long floor = firstFloor; floor < firstFloor + wanted; ++floor) {
        // Floors up to 9 that were already appended stay; only this item ends here.
        if (floor > 9) {
            modMessaging::ShowInfo(m_state,
                                   QStringLiteral("The parcel may only have a maximum of nine floors."),
                                   QStringLiteral("Floor Number Exceeded"));
            return;
        }
        appendRow(rows, code + QString::number(floor).rightJustified(shape.unitLength, QLatin1Char('0')),
                  item, shape.typeId);
    }
}

void CtGeoParcels::addDrawnParcel(GridArray &rows, const Shape &shape, const QString &prefix,
                                  const QStringList &item, QString &sql)
{
    const long featureColumn = m_state.ctGridCols.FeatureOID;
    // A drawing whose feature id is already in the grid is not added again.
    for (int r = 0; r < rows.Count(); ++r)
        if (text(rows, r, featureColumn) == item[1])
            return;
    QString pin = item[0];
    // With a unit length of 3, Common starts as the prefix and CA0000, Single as the prefix and
    // CS0000; other types keep the drawn PIN.
    const QString zeros(shape.unitLength, QLatin1Char('0'));
    if (shape.typeId == Common)
        pin = prefix + QStringLiteral("CA0") + zeros;
    else if (shape.typeId == Single)
        pin = prefix + QStringLiteral("CS0") + zeros;
    pin = freePin(rows, shape, pin, sql);
    if (pin.isEmpty()) {
        modMessaging::ShowInfo(m_state, QStringLiteral("Maximum increment number exceeded."));
        return;
    }
    appendRow(rows, pin, item, shape.typeId);
}

// Steps the PIN until neither the grid nor the parcel table holds it. An empty result means that
// no further value was found, which the caller shows as a message.
QString CtGeoParcels::freePin(const GridArray &rows, const Shape &shape, const QString &pin,
                              QString &sql) const
{
    QString candidate = pin;
    auto inGrid = [&](const QString &p) {
        for (int r = 0; r < rows.Count(); ++r)
            if (text(rows, r, m_state.ctGridCols.Pin) == p)
                return true;
        return false;
    };
    // The grid is asked first, so the database is queried only for PINs that are free there.
    while (inGrid(candidate) || stored(candidate, sql)) {
        QString next;
        // Each round starts with n - 2 again and turns to n - 3 only when the first has no further
        // value: for n = 6, field 4, then 3.
        int result = shape.glyph.IncrementPin(candidate, next, shape.fields - 2, 0, QStringLiteral("001"));
        if (result == PinGlyph::NoFurtherValue)
            result = shape.glyph.IncrementPin(candidate, next, shape.fields - 3, 0, QStringLiteral("001"));
        if (result != PinGlyph::Valid)
            return {};
        candidate = next;
    }
    return candidate;
}

bool CtGeoParcels::stored(const QString &pin, QString &sql) const
{
    const ProjectSql db(m_state.Connection());
    sql = db.Convert("SELECT " + db.Quoted(m_state.colPin) + " FROM " + db.Quoted(m_state.tblParcels) +
                     " WHERE " + db.Quoted(m_state.colPin) + " = ?");
    QSqlQuery q(db.Database());
    q.setForwardOnly(true);
    db.Execute(q, sql, {pin});
    return q.next();
}

void CtGeoParcels::appendRow(GridArray &rows, const QString &pin, const QStringList &item, long typeId) const
{
    rows.AppendRows(1);
    const int row = rows.UpperBound();
    const CtGridCols &cols = m_state.ctGridCols;
    const QList<QPair<long, QVariant>> cells{
        {cols.Pin, pin},
        {cols.Role, QStringLiteral("C")},
        {cols.Transaction, qlonglong(m_state.addTransTypeID)},
        {cols.Legal, QStringLiteral("See county update for legal description.")},
        {cols.Active, QStringLiteral("Y")},
        {cols.Research, QStringLiteral("N")},
        {cols.CantLocate, QStringLiteral("N")},
        {cols.Delivered, QStringLiteral("Y")},
        {cols.ActiveDate, QDate::currentDate()},
        {cols.Status, QStringLiteral("B")},
        {cols.FeatureOID, item[1]},
        {cols.ParcelType, qlonglong(typeId)},
        {cols.EsriParcelType, item[2]},
    };
    // Columns the grid does not have carry a negative index and are left out. No parcel id is
    // written, so the linking step passes over the row until that cell is filled.
    for (const auto &[column, value] : cells)
        if (column >= 0)
            rows.SetValue(row, static_cast<int>(column), value);
}

void CtGeoParcels::ctAddGeoParcelLinks(const GridArray &rows)
{
    if (m_state.stateCode != QLatin1String("NM") || !m_mapLink || !m_mapLink->IsConnected())
        return;
    try {
        long asked[2] = {-1, -1};
        const long typeId = m_page.parcelTypeId ? m_page.parcelTypeId() : long(Standard);
        // Only this combination asks the map for no class; asked then keeps -1, which goes out in
        // the message.
        if (!(typeId == Standard && m_state.pointClassKind == 1))
            m_mapLink->GetLinkingClassCode(asked);
        QStringList pairs;
        const CtGridCols &cols = m_state.ctGridCols;
        for (int r = 0; r < rows.Count(); ++r) {
            if (wholeNumber(rows, r, cols.Transaction) != m_state.addTransTypeID)
                continue;
            const long featureId = wholeNumber(rows, r, cols.FeatureOID);
            const long parcelId = wholeNumber(rows, r, cols.ParcelID);
            if (featureId > 0 && parcelId > 0)
                pairs << QString::number(featureId) << QString::number(parcelId);
        }
        if (pairs.isEmpty())
            return;
        // Blocks this thread before the send, and comes after the empty check so that nothing
        // waits without pairs.
        QThread::msleep(static_cast<unsigned long>(m_geoLinkPause));
        // The program's own class code fills the side it belongs to and the map's answer the
        // other. Kind 1 with code 7 and a standard parcel, linking feature 12 to parcel 340, sends
        // CTGEOLINK|12,340|7|-1.
        const bool centroidChosen = m_state.pointClassKind == 1;
        const long centroid = centroidChosen ? m_state.pointClassCode : asked[1];
        const long nonCentroid = centroidChosen ? asked[1] : m_state.pointClassCode;
        m_mapLink->SendToMRLWait(QStringLiteral("CTGEOLINK|") + pairs.join(QLatin1Char(',')) +
                                     QLatin1Char('|') + QString::number(centroid) + QLatin1Char('|') +
                                     QString::number(nonCentroid),
                                 10, QString());
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.ctAddGeoParcelLinks");
    }
}

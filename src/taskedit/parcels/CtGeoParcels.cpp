/*
 * Brings parcels drawn on the map into the create-task grid and later ties them to their stored
 * records. AskForDrawnParcels sends the request over the map link; ctAddNewGeoParcelsToGrid takes
 * a comma-separated list of drawn items, has DrawnParcelNumbers find free PINs and appends one
 * child row per PIN. ctAddGeoParcelLinks runs once the rows carry parcel ids and sends the feature
 * and parcel pairs back to the map. The FeatureOID and Transaction cells written by appendRow are
 * what connect the two ends. Adding rows and sending links happen only for state code "NM".
 */
#include "taskedit/parcels/CtGeoParcels.h"

#include "platform/db/QueryRows.h"
#include "taskedit/parcels/DrawnParcelNumbers.h"
#include "base/errors/ErrorBoundary.h"
#include "base/text/MapLinkMessage.h"
#include "base/text/NumberText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/RegisterHold.h"
#include "base/errors/modMessaging.h"
#include "base/services/MapLinkServices.h"
#include "base/text/TaskVocabulary.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/db/SqlDialect.h"
#include "taskedit/grid/CtGrid.h"

#include <QDate>
#include <QCursor>
#include <QGuiApplication>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <memory>

namespace {

} // namespace

// The callbacks and the map link in the page may be left unset; each is tested before use, and a
// missing one falls back to a default or skips its step.
CtGeoParcels::CtGeoParcels(ProgramState &state, CtGrid &grid, Page page)
    : m_state(state), m_grid(grid), m_page(std::move(page))
{
}

QString CtGeoParcels::text(const GridArray &rows, int row, long column) const
{
    // A column index of -1 means the grid has no such column. It reads as empty text, so callers
    // can pass any index from ctGridCols unchecked.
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
    if (!m_page.mapLink)
        return;
    // Another command's question waits: this one cannot wait its turn inside it.
    const QString waiting = m_page.mapLink->WaitingQuestion();
    // Tested before the wait cursor is set, so the message box appears with the normal cursor and
    // the early return has nothing to restore.
    if (!waiting.isEmpty()) {
        modMessaging::ShowInfo(m_state, MapLinkServices::QuestionWaitingText(waiting));
        return;
    }
    const QString command = QStringLiteral("Add New");
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    try {
        // The parcels are requested only if the edit-state check succeeds. Both messages carry the
        // same command name.
        if (m_page.mapLink->SendToMRLWait(MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit,
                                          MapLinkMessage::EditSessionMessage(), command))
            m_page.mapLink->SendToMRLWait(MapLinkMessage::BuildGeoParcels(), MapLinkMessage::WaitLimit,
                                          QString(), command);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.cmdCTAddNewChild_Click"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the parcels drawn on the map")});
    }
    // Override cursors are stacked, so each set needs one restore. The catch above reports instead
    // of rethrowing, which lets this line run after a reported error as well.
    QGuiApplication::restoreOverrideCursor();
}

void CtGeoParcels::ctAddNewGeoParcelsToGrid(const clsTaskType *taskType, const QString &parcels)
{
    if (parcels.isEmpty() || m_state.stateCode != QLatin1String("NM"))
        return;
    // Declared outside the try so that the handler can still list the items left without a number
    // before it reports the error.
    std::unique_ptr<DrawnParcelNumbers> numbers;
    try {
        GridArray &rows = m_grid.Rows();
        const QStringList items = parcels.split(QLatin1Char(','));
        m_grid.ctAddChildHeader(rows, taskType);
        const long typeId = m_page.parcelTypeId ? m_page.parcelTypeId() : long(DrawnParcelNumbers::Standard);
        numbers = std::make_unique<DrawnParcelNumbers>(
            m_state.pinGlyphs->Item(QStringLiteral("Database")), typeId,
            m_page.floorsWanted ? m_page.floorsWanted() : 1, storedPins());
        const CtGridCols &cols = m_state.ctGridCols;
        // PINs already in the grid may not be stored yet, so the database alone would not show
        // them as used. They have to be registered before the first call to Pins.
        for (int r = 0; r < rows.Count(); ++r)
            numbers->AddGridRow(text(rows, r, cols.Pin), text(rows, r, cols.FeatureOID),
                                wholeNumber(rows, r, cols.Transaction) == m_state.addTransTypeID);
        // Taken after the header is in place, so the range covers new rows only. With 3 rows
        // present and two PINs added, first is 3 and last is 4; with none added, last is 2 and the
        // range is empty.
        const int first = rows.Count();
        for (const QString &text : items) {
            const DrawnParcelNumbers::Item item = DrawnParcelNumbers::ParseItem(text);
            // One drawn item can give several rows, which then share its feature id, or none when
            // no number is free.
            for (const QString &pin : numbers->Pins(item))
                appendRow(rows, pin, item, typeId);
        }
        const int last = rows.UpperBound();
        if (m_page.performInheritance)
            m_page.performInheritance(taskType, first, last, rows);
        // The to-do task's values are applied after inheritance, over rows that are already
        // filled, and ReBind follows both so that the view gets the finished rows. The message
        // about left-out items comes last, with the new rows already bound.
        m_grid.ctGetToDoTaskValues(first, last, rows);
        m_grid.ReBind();
        reportLeftOut(*numbers);
    } catch (const std::exception &e) {
        if (numbers)
            reportLeftOut(*numbers);
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.ctAddNewGeoParcelsToGrid"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the parcels drawn on the map")});
    }
}

DrawnParcelNumbers::Register CtGeoParcels::storedPins() const
{
    DrawnParcelNumbers::Register stored;
    // Both functions hold this object's pointer and query the database when called, not here, so
    // the register must not outlive the object.
    stored.pinsLike = [this](const QString &pattern) {
        const ProjectSql db(m_state);
        // The backslash is the escape character, so a pattern has to put one before a % or _ that
        // is meant literally.
        const QString sql =
            db.Statement("SELECT {colPin} FROM {tblParcels} WHERE {colPin} LIKE ? ESCAPE '\\'");
        QSqlQuery q = db.Select(sql, {pattern});
        QSet<QString> pins;
        while (QueryRows::Next(q))
            pins.insert(m_state.sqlDialect->VariantToText(q.value(0)));
        return pins;
    };
    stored.highestPin = [this](const QString &start) {
        const ProjectSql db(m_state);
        const QString sql = db.Convert(
            db.Filled("SELECT MAX({colPin}) FROM {tblParcels} WHERE {colPin} LIKE ") + db.LikePrefix(start));
        QSqlQuery q = db.Select(sql);
        // MAX over no matching rows still returns one row, holding null. Hence the null test
        // besides Next; either case gives an empty string.
        return QueryRows::Next(q) && !q.value(0).isNull() ? m_state.sqlDialect->VariantToText(q.value(0))
                                                          : QString();
    };
    return stored;
}

// One message for every item left out, whatever their number.
void CtGeoParcels::reportLeftOut(const DrawnParcelNumbers &numbers) const
{
    if (numbers.FloorsExceeded())
        modMessaging::ShowInfo(m_state, QStringLiteral("The parcel may only have a maximum of nine floors."),
                               QStringLiteral("Floor Number Exceeded"));
    const QStringList &left = numbers.Unnumbered();
    if (left.isEmpty())
        return;
    constexpr qsizetype Named = 10;
    QString text =
        QStringLiteral("Maximum increment number exceeded.\r\n\r\nNo free parcel number was found for ") +
        QStringList(left.mid(0, Named)).join(QStringLiteral(", "));
    // With 13 items the text names the first ten and ends in "and 3 more"; with exactly ten
    // nothing is added.
    if (left.size() > Named)
        text += QStringLiteral(" and %1 more").arg(left.size() - Named);
    modMessaging::ShowInfo(m_state, text + QLatin1Char('.'));
}

void CtGeoParcels::appendRow(GridArray &rows, const QString &pin, const DrawnParcelNumbers::Item &item,
                             long typeId) const
{
    rows.AppendRows(1);
    const int row = rows.UpperBound();
    const CtGridCols &cols = m_state.ctGridCols;
    // The add transaction and the feature id must both be set here: ctAddGeoParcelLinks later
    // picks its rows by the first and skips those whose feature id is not above zero.
    const QList<QPair<long, QVariant>> cells{
        {cols.Pin, pin},
        {cols.Role, QString(Code(CtRowRole::Child))},
        {cols.Transaction, qlonglong(m_state.addTransTypeID)},
        {cols.Legal, QStringLiteral("See county update for legal description.")},
        {cols.Active, QString(Code(ParcelActive::Yes))},
        {cols.Research, QStringLiteral("N")},
        {cols.CantLocate, QStringLiteral("N")},
        {cols.Delivered, QStringLiteral("Y")},
        {cols.ActiveDate, QDate::currentDate()},
        {cols.Status, QString(Code(ParcelStatus::AlsoLinked))},
        {cols.FeatureOID, item.featureId},
        {cols.ParcelType, qlonglong(typeId)},
        {cols.EsriParcelType, item.esriType},
    };
    // Columns the grid does not have carry a negative index and are passed over.
    for (const auto &[column, value] : cells)
        if (column >= 0)
            rows.SetValue(row, static_cast<int>(column), value);
}

void CtGeoParcels::ctAddGeoParcelLinks(const GridArray &rows)
{
    if (m_state.stateCode != QLatin1String("NM") || !m_page.mapLink || !m_page.mapLink->IsConnected())
        return;
    try {
        long asked[2] = {-1, -1};
        const long typeId = m_page.parcelTypeId ? m_page.parcelTypeId() : long(DrawnParcelNumbers::Standard);
        // The map is not asked for class codes when standard parcels are linked and pointClassKind
        // is 1; both values then stay at -1.
        if (!(typeId == DrawnParcelNumbers::Standard && m_state.pointClassKind == 1))
            m_page.mapLink->GetLinkingClassCode(asked);
        QList<QPair<qint64, qint64>> pairs;
        const CtGridCols &cols = m_state.ctGridCols;
        for (int r = 0; r < rows.Count(); ++r) {
            if (wholeNumber(rows, r, cols.Transaction) != m_state.addTransTypeID)
                continue;
            const long featureId = wholeNumber(rows, r, cols.FeatureOID);
            const long parcelId = wholeNumber(rows, r, cols.ParcelID);
            // A row without a parcel id is skipped, so newly added parcels must have received
            // their ids before this call.
            if (featureId > 0 && parcelId > 0)
                pairs.append({featureId, parcelId});
        }
        if (pairs.isEmpty())
            return;
        // Blocks the calling thread for the set number of milliseconds, and only when there is at
        // least one pair to send.
        QThread::msleep(static_cast<unsigned long>(m_geoLinkPause));
        const bool centroidChosen = m_state.pointClassKind == 1;
        // The configured class fills the side that pointClassKind names and asked[1] fills the
        // other. With kind 1, code 5 and standard parcels, centroid is 5 and nonCentroid stays -1;
        // with another kind, 5 becomes nonCentroid and asked[1] the centroid.
        const long centroid = centroidChosen ? m_state.pointClassCode : asked[1];
        const long nonCentroid = centroidChosen ? asked[1] : m_state.pointClassCode;
        // The task commit links the drawn parcels under its hold, which names it.
        const QString holder = m_state.registerHold ? m_state.registerHold->Holder() : QString();
        m_page.mapLink->SendToMRLWait(MapLinkMessage::CtGeoLink(pairs, centroid, nonCentroid),
                                      MapLinkMessage::WaitLimit, QString(),
                                      holder.isEmpty() ? QStringLiteral("Create Task") : holder);
    } catch (const std::exception &e) {
        // The error ends here with a report, so the caller gets no sign that the links were not
        // made.
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.ctAddGeoParcelLinks");
    }
}

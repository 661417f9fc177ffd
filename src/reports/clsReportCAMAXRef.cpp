/*
 * Compares the parcels of a query with the linked views and serves those that some view lacks as
 * report rows. initData reads rptRS to its end, asks each view about all the keys together and
 * stores each kept parcel as one text with bars between its fields. The record methods then work
 * on these texts alone, through the shared current row, so initData must run before rows are read.
 */
#include "reports/clsReportCAMAXRef.h"

#include "platform/system/ErrorNumbers.h"
#include "platform/system/ProgramError.h"
#include "outside/clsLinkedView.h"

#include <stdexcept>

// Keeps a reference to the list, not a copy: the list must outlive this object, and initData sees
// it as it is at that time.
clsReportCAMAXRef::clsReportCAMAXRef(const QList<std::shared_ptr<TabObject>> &tabObjects)
    : m_tabObjects(tabObjects)
{
}

void clsReportCAMAXRef::initData()
{
    m_colFieldNames = {QStringLiteral("MRA_REPORTS_PIN"), QStringLiteral("MRA_REPORTS_ONMAP")};
    m_colRows.clear();
    QList<clsLinkedView *> views;
    for (const auto &object : m_tabObjects)
        if (auto *view = dynamic_cast<clsLinkedView *>(object.get())) {
            views << view;
            // The number is taken from the names so far: two names give MRA_REPORTS_CAMA1, three
            // give MRA_REPORTS_CAMA2.
            m_colFieldNames << QStringLiteral("MRA_REPORTS_CAMA") +
                                   QString::number(m_colFieldNames.size() - 1);
        }
    if (!rptRS || m_rowsRead)
        return;
    int pinColumn = -1, mapColumn = -1;
    for (int i = 0; i < rptRS->GetFieldCount(); ++i) {
        const QString name = rptRS->GetFieldName(i);
        if (name.compare(QLatin1String("MRA_REPORTS_PIN"), Qt::CaseInsensitive) == 0)
            pinColumn = i;
        else if (name.compare(QLatin1String("MRA_REPORTS_ONMAP"), Qt::CaseInsensitive) == 0)
            mapColumn = i;
    }
    if (pinColumn < 0 || mapColumn < 0)
        throw ProgramError(ErrorNumber::ItemNotFound);
    // The query's rows first, then each view asked about all of them at once.
    struct Row {
        QString pin;
        bool onMap = false;
    };
    QList<Row> rows;
    QStringList keys;
    for (int r = 0; rptRS->MoveToRow(r); ++r) {
        const QVariant pin = rptRS->GetFieldValue(pinColumn);
        // A parcel without a PIN cannot be looked up, so it stops the report, but only if there is
        // a view to ask.
        if (pin.isNull() && !views.isEmpty())
            throw std::invalid_argument(ErrorNumber::Text(ErrorNumber::InvalidUseOfNull).toStdString());
        rows << Row{pin.toString(), rptRS->GetFieldValue(mapColumn).toString() == QLatin1String("B")};
        // Views are asked with the hyphens removed, "12-34" as "1234", while the row keeps the PIN
        // as the query gave it. keys and rows share their index, which the loop below relies on.
        keys << pin.toString().remove(u'-');
    }
    QList<QSet<QString>> known;
    for (clsLinkedView *view : views)
        known << relatedValues(*view, keys);
    // A mapped parcel "12-34" that the first of two views knows and the second lacks becomes
    // "12-34|Y|Y|N|". Without its last bar it splits into four fields, one for each column name.
    // Parcels known to all views are left out, so without views there are no rows.
    for (int r = 0; r < rows.size(); ++r) {
        QString row = rows[r].pin + (rows[r].onMap ? QStringLiteral("|Y|") : QStringLiteral("|N|"));
        bool lacking = false;
        for (const QSet<QString> &found : known) {
            const bool has = found.contains(keys[r]);
            row += has ? QStringLiteral("Y|") : QStringLiteral("N|");
            lacking = lacking || !has;
        }
        if (lacking)
            m_colRows << row.chopped(1);
    }
    // The query's rows are read once: a second call finds them at their end.
    m_rowsRead = true;
    rptRS->Release();
}

bool clsReportCAMAXRef::MoveToRow(int row)
{
    // A refused move leaves the current row where it was.
    if (row < 0 || row >= m_colRows.size())
        return false;
    m_lCurrentRow = row;
    return true;
}

// A view that cannot be read stops the report: listing every parcel as
// missing from it would be wrong.
QSet<QString> clsReportCAMAXRef::relatedValues(clsLinkedView &view, const QStringList &keys)
{
    const auto refuse = [&view](const QString &why) {
        return ProgramError(
            CannotReadView,
            QStringLiteral("The linked view, %1, cannot be read. %2").arg(view.Caption(), why).trimmed());
    };
    if (!view.IsReadable())
        throw refuse(QString());
    // Whatever the view throws comes out as CannotReadView with the view's caption, so the reader
    // learns which view failed.
    try {
        return view.RelatedValues(keys);
    } catch (const ProgramError &e) {
        throw refuse(e.Description());
    } catch (const std::exception &e) {
        throw refuse(QString::fromUtf8(e.what()));
    }
}

QString clsReportCAMAXRef::GetFieldName(int index)
{
    if (index >= m_colFieldNames.size())
        throw ProgramError(ErrorNumber::InvalidIndex);
    if (index < 0)
        throw std::out_of_range(ErrorNumber::Text(ErrorNumber::SubscriptOutOfRange).toStdString());
    return m_colFieldNames.at(index);
}

QVariant clsReportCAMAXRef::GetFieldValue(int index)
{
    if (m_lCurrentRow < 0 || m_lCurrentRow >= m_colRows.size())
        throw std::out_of_range("No current record");
    const QStringList fields = m_colRows.at(m_lCurrentRow).split(u'|');
    if (index < 0 || index >= fields.size())
        throw std::out_of_range(ErrorNumber::Text(ErrorNumber::SubscriptOutOfRange).toStdString());
    return fields.at(index);
}

void clsReportCAMAXRef::MoveNext()
{
    // Stops on the last row and does not step past it. With no rows the limit is -1, so the
    // position does not move.
    if (m_lCurrentRow < m_colRows.size() - 1)
        ++m_lCurrentRow;
}

void clsReportCAMAXRef::MovePrevious()
{
    if (m_lCurrentRow > 0)
        --m_lCurrentRow;
}

void clsReportCAMAXRef::SetBookmark(long row)
{
    // A bookmark is the 0-based row index, and one outside the rows leaves the position unchanged.
    if (row > m_colRows.size() - 1 || row < 0)
        throw ProgramError(ErrorNumber::InvalidIndex, QStringLiteral("Invalid Bookmark"));
    m_lCurrentRow = row;
}

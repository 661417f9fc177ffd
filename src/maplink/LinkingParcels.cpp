/*
 * Remembers what each parcel was when a link command took it and compares that with its current
 * database row. Take stores the parcel's PIN, type and permission to be linked again, while Hold
 * separately tells the register copy which ids to watch. Judge reads the rows afresh and returns
 * verdicts without changing anything held here; Named and Pins turn ids and verdicts into words
 * for messages.
 */
#include "maplink/LinkingParcels.h"

#include "base/sql/ProjectSql.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/text/NumberText.h"
#include "base/text/TaskVocabulary.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"

#include <QSqlQuery>

namespace {

// A judged parcel's row as the register holds it.
struct Row {
    QString active;
    QString status;
    long type = 0;
};

// The batch of ids read at a time.
constexpr qsizetype BatchSize = 1000;

} // namespace

LinkingParcels::LinkingParcels(ProgramState &state, const void *owner,
                               std::function<void(const RegisterWrite &)> touched)
    : m_state(state), m_copy(*state.registerWrites, owner)
{
    // The copy is also the receiver, so the connection ends with it. An empty `touched` is allowed
    // and ignored.
    QObject::connect(&m_copy, &RegisterCopy::Touched, &m_copy,
                     [touched = std::move(touched)](const RegisterWrite &write) {
                         if (touched)
                             touched(write);
                     });
}

void LinkingParcels::Clear()
{
    m_taken.clear();
    m_copy.Release();
}

void LinkingParcels::Take(const Taken &parcel)
{
    // Taking a parcel again replaces its earlier entry, its mayBeLinked included.
    m_taken.insert(parcel.id, parcel);
}

void LinkingParcels::Hold(const QList<qint64> &ids)
{
    // m_taken is left alone, so a parcel that is no longer waiting can still be named by its PIN.
    QSet<long> parcels;
    for (qint64 id : ids)
        parcels.insert(long(id));
    m_copy.HoldParcels(parcels);
    m_copy.Refreshed();
}

// Condominium common areas and units each keep their own type; every other
// type is a standard parcel.
long LinkingParcels::kindOfType(long type)
{
    // Types 3 and 7 both give 0, so a change between them passes; a change from 3 to 1, or from 1
    // to 2, does not.
    return type == 1 || type == 2 ? type : 0;
}

QHash<qint64, LinkingParcels::Change> LinkingParcels::Judge(const QList<qint64> &ids) const
{
    const ProjectSql sql(m_state);
    const QString select =
        sql.Filled("SELECT {colParcelID}, {colActive}, {colStatus}, {colParcelType} FROM {tblParcels}"
                   " WHERE {colParcelID} IN (");
    // NULL becomes empty text, so a parcel whose active code is NULL is judged retired.
    auto text = [this](const QVariant &value) {
        const QString t = m_state.sqlDialect->VariantToText(value);
        return t == NullText ? QString() : t;
    };
    QHash<qint64, Row> rows;
    // 2500 ids are read as 1000, 1000 and 500.
    for (qsizetype start = 0; start < ids.size(); start += BatchSize) {
        QSqlQuery read =
            sql.Select(sql.Convert(select + ProjectSql::IdList(ids.mid(start, BatchSize)) + ")"));
        while (QueryRows::Next(read))
            rows.insert(text(read.value(0)).toLongLong(),
                        {text(read.value(1)), text(read.value(2)),
                         static_cast<long>(NumberText::Val(text(read.value(3))))});
    }
    QHash<qint64, Change> verdicts;
    for (qint64 id : ids) {
        // An id never taken gets the defaults: mayBeLinked is false, and its type 0 means nothing,
        // which is why the type check asks m_taken first.
        const Taken taken = m_taken.value(id);
        // The first reason that fits wins: a parcel both retired and linked is reported as
        // retired.
        Change change = Change::None;
        if (!rows.contains(id))
            change = Change::Deleted;
        else if (rows[id].active != Code(ParcelActive::Yes))
            change = Change::Retired;
        else if (IsLinked(rows[id].status) && !taken.mayBeLinked)
            change = Change::Linked;
        else if (m_taken.contains(id) && kindOfType(rows[id].type) != kindOfType(taken.type))
            change = Change::TypeChanged;
        // Every id asked about gets an entry, None included.
        verdicts.insert(id, change);
    }
    return verdicts;
}

QString LinkingParcels::ChangeText(Change change)
{
    switch (change) {
    case Change::Deleted:
        return QStringLiteral("deleted");
    case Change::Retired:
        return QStringLiteral("retired");
    case Change::Linked:
        return QStringLiteral("already linked");
    case Change::TypeChanged:
        return QStringLiteral("parcel type changed");
    case Change::None:
        break;
    }
    return QString();
}

QString LinkingParcels::Named(qint64 id, Change change) const
{
    const QString pin = PinOf(id);
    // Without a PIN a deleted parcel 42 reads "id 42 (deleted)".
    const QString name = pin.isEmpty() ? QStringLiteral("id %1").arg(id) : pin;
    return change == Change::None ? name
                                  : name + QStringLiteral(" (") + ChangeText(change) + QLatin1Char(')');
}

QString LinkingParcels::Pins(const QList<qint64> &ids) const
{
    QStringList names;
    for (qint64 id : ids)
        names << Named(id, Change::None);
    return names.join(QStringLiteral(", "));
}

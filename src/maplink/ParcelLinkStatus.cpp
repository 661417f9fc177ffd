#include "maplink/ParcelLinkStatus.h"
#include "maplink/ShownPins.h"

#include "maplink/LinkStatusRecords.h"
#include "maplink/MapLink.h"
#include "base/text/MapLinkMessage.h"
#include "platform/linking/MapReplyStatus.h"
#include "maplink/ParcelRowValues.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterWrites.h"
#include "base/sql/ProjectSql.h"
#include "base/sql/JudgedParcels.h"
#include "base/sql/WritableRegister.h"
#include "platform/db/TransactionGuard.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"

#include <QApplication>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>

ParcelLinkStatus::ParcelLinkStatus(ProgramState &state, MapLink &link, MapLinkWindow &window)
    : m_state(state), m_link(link), m_window(window), m_news(link.News())
{
}

namespace {

// The command that asks the map, as the refusal of another's question names it.
const QString UnlinkCommand = QStringLiteral("Unlink Parcels From Map");
// The card menu's force, as an announced write names it.
const QString ForceLinkedCommand = QStringLiteral("Force selected parcels to linked");
const QString ForceUnlinkedCommand = QStringLiteral("Force selected parcels to un-linked");
// Why a parcel counted from the grid's rows is no longer as counted.
const QString ForceLinkedMeanwhile = QStringLiteral("linked meanwhile");
const QString ForceUnlinkedMeanwhile = QStringLiteral("unlinked meanwhile");
const QString ForceRetiredMeanwhile = QStringLiteral("retired meanwhile");
// Why a parcel asked about is not unlinked from the map.
const QString LinkChangedMeanwhile = QStringLiteral("link status changed meanwhile");

} // namespace

void ParcelLinkStatus::mnuForceParcel_Click()
{
    const QList<ParcelRowValues> rows = ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows());
    if (rows.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        QList<JudgedParcels::Parcel> linked, unlinked;
        for (const ParcelRowValues &row : rows)
            if (row.Active())
                (row.Linked() ? linked : unlinked) << JudgedParcels::Parcel{row.WholeId(), row.pin};
        if (!linked.isEmpty() || !unlinked.isEmpty()) {
            const bool toLinked = linked.size() <= unlinked.size();
            const QString question =
                toLinked ? "Are you sure you want to forcefully change the parcels to linked?"
                         : "Are you sure you want to forcefully change the parcels to un-linked?";
            if (modMessaging::AskYesNo(m_state, question)) {
                QList<JudgedParcels::PassedOver> passedOver;
                const QSet<long> parcels = force(toLinked ? unlinked : linked, toLinked, passedOver);
                if (!parcels.isEmpty())
                    m_state.registerWrites->AnnounceParcels(parcels, toLinked ? ForceLinkedCommand
                                                                              : ForceUnlinkedCommand);
                if (!passedOver.isEmpty())
                    modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
            }
            // The grid as the register now holds it: the rows written, and
            // what other clerks changed meanwhile.
            emit m_news.ParcelsChanged();
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmMenus.mnuForceParcel_Click"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the parcel's link status")});
    }
    QApplication::restoreOverrideCursor();
}

QSet<long> ParcelLinkStatus::force(const QList<JudgedParcels::Parcel> &judged, bool toLinked,
                                   QList<JudgedParcels::PassedOver> &passedOver)
{
    const ProjectSql sql(m_state);
    TransactionGuard guard(m_state.adoConnection, m_state.databaseType);
    // Only parcels still active and still of the link status they were
    // counted by: another clerk's link, unlink or retire stays.
    const QList<JudgedParcels::Parcel> still = JudgedParcels::StillAsJudged(
        m_state, judged,
        [this, toLinked](const HeldRecord &row) {
            if (JudgedParcels::Text(m_state, row, m_state.colActive) != Code(ParcelActive::Yes))
                return ForceRetiredMeanwhile;
            const QString status = JudgedParcels::Text(m_state, row, m_state.colStatus);
            const bool linked =
                status == Code(ParcelStatus::Linked) || status == Code(ParcelStatus::AlsoLinked);
            if (linked == toLinked)
                return toLinked ? ForceLinkedMeanwhile : ForceUnlinkedMeanwhile;
            return QString();
        },
        passedOver);
    QList<qint64> ids;
    QSet<long> written;
    for (const JudgedParcels::Parcel &p : still) {
        ids << p.id;
        written.insert(long(p.id));
    }
    if (!ids.isEmpty())
        sql.Change(sql.Convert(sql.Filled("UPDATE {tblParcels} SET {colStatus} = ") +
                               (toLinked ? Literal(ParcelStatus::Linked) : QStringLiteral("NULL")) +
                               sql.Filled(" WHERE {colParcelID} IN (") + MapLinkMessage::JoinIds(ids) + ")"));
    guard.Commit();
    return written;
}

void ParcelLinkStatus::RemoveParcelsFromMap()
{
    try {
        emit m_news.ProgressTextChanged(QString());
        emit m_news.OperationTextChanged(QString());
        if (!m_window.GridHasRows())
            return;
        LinkingModel &linking = m_link.Linking();
        if (linking.Model() == 0) {
            modMessaging::ShowInfo(m_state, "This project does not have a defined linking model, therefore " +
                                                m_state.productTitle +
                                                " is unable to remove linked records from the map.");
            return;
        }
        // Another command's question waits: this one cannot wait its turn inside it.
        if (!m_link.MayAsk())
            return;
        // The parcels chosen now are the ones asked about and unlinked,
        // whatever the clerk or the map chooses while the map is asked.
        const QList<ParcelRowValues> chosen =
            ParcelRowValues::Selected(m_state, m_window.SelectedParcelRows());
        // The map is not asked for what the register cannot keep.
        if (!WritableRegister::Before(m_state, "frmStart.RemoveParcelsFromMap", QString(),
                                      WritableRegister::Records::Parcels))
            return;
        m_link.SendToMRLWait(MapLinkMessage::VerifyEditState(), MapLinkMessage::WaitLimit,
                             MapLinkMessage::EditSessionMessage(), UnlinkCommand);
        if (linking.ReplyStatus() != MapReplyStatus::Editable)
            return;
        const bool condoUnitsLinked =
            m_state.condoLinkingModel && m_state.condoLinkingModel->LinkCondoUnits();
        QList<qint64> ids;
        for (const ParcelRowValues &row : chosen)
            if (row.Active() && row.Linked() && (!row.Condo() || condoUnitsLinked))
                ids << row.WholeId();
        // The parcels as the question is asked about them: one another clerk
        // retires, links again or deletes while it stands is left as it is,
        // on the map and in the register.
        LinkStatusRecords records(m_state, ShownPins::Of(m_state, m_window, m_link.Runs()));
        QHash<qint64, LinkStatusRecords::AsAsked> asked;
        if (!ids.isEmpty() && !records.StatusesOf(MapLinkMessage::JoinIds(ids), asked))
            return;
        if (!modMessaging::AskYesNo(
                m_state, "Are you sure you want to unlink the selected parcels in the grid from the map?"))
            return;
        if (ids.isEmpty()) {
            modMessaging::ShowInfo(m_state, "None of the selected parcels could be unlinked from the map.");
            return;
        }
        // Checked again after the clerk's answer: the register may have
        // become unable to keep it while the question stood.
        if (!WritableRegister::Before(m_state, "frmStart.RemoveParcelsFromMap", QString(),
                                      WritableRegister::Records::Parcels))
            return;
        QList<JudgedParcels::PassedOver> passedOver;
        const QList<qint64> still = stillAsAsked(records, ids, asked, passedOver);
        bool read = false;
        if (!still.isEmpty()) {
            QHash<qint64, QString> pins;
            for (qint64 id : still)
                pins.insert(id, asked.value(id).pin);
            m_link.SendToMRLWait(MapLinkMessage::Unlink(still), MapLinkMessage::WaitLimit,
                                 MapLinkMessage::EditSessionMessage(), UnlinkCommand, pins);
            if (linking.ReplyStatus() == MapReplyStatus::Success) {
                QHash<qint64, LinkStatusRecords::AsAsked> sent;
                for (qint64 id : still)
                    sent.insert(id, asked.value(id));
                QList<JudgedParcels::PassedOver> changed;
                records.UnlinkAsAsked(MapLinkMessage::JoinIds(still), sent, UnlinkCommand, changed);
                passedOver << changed;
                emit m_news.ParcelsChanged();
                read = true;
            }
        }
        // Parcels another clerk changed meanwhile show as they now stand,
        // also when nothing was written.
        if (!read && !passedOver.isEmpty())
            emit m_news.ParcelsChanged();
        if (!passedOver.isEmpty())
            modMessaging::ShowInfo(m_state, JudgedParcels::Message(passedOver));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.RemoveParcelsFromMap"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the parcels to remove from the map")});
    }
}

QList<qint64> ParcelLinkStatus::stillAsAsked(LinkStatusRecords &records, const QList<qint64> &ids,
                                             const QHash<qint64, LinkStatusRecords::AsAsked> &asked,
                                             QList<JudgedParcels::PassedOver> &passedOver)
{
    QHash<qint64, LinkStatusRecords::AsAsked> now;
    if (!records.StatusesOf(MapLinkMessage::JoinIds(ids), now))
        return {};
    QList<qint64> still;
    for (qint64 id : ids) {
        if (!asked.contains(id))
            continue; // gone before the question: the map is not asked about it
        if (!now.contains(id))
            passedOver << JudgedParcels::PassedOver{asked[id].pin, JudgedParcels::Gone};
        else if (now[id].status != asked[id].status)
            passedOver << JudgedParcels::PassedOver{asked[id].pin, LinkChangedMeanwhile};
        else
            still << id;
    }
    return still;
}

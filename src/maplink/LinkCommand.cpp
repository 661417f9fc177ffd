#include "maplink/LinkCommand.h"

#include "base/text/MapLinkMessage.h"
#include "maplink/ParcelRowValues.h"
#include "maplink/PointClassChoice.h"
#include "maplink/PointClassTypes.h"
#include "maplink/frmSelectPointClass.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/db/DatabaseError.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/linking/LinkingModel.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/Prompter.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/text/NumberText.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/sql/WritableRegister.h"
#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"

#include <QApplication>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Reports an error of a procedure of this command the common way: a read
// that met a busy register names the parcels it reads for linking.
template <typename Work>
void reported(ProgramState &state, const QString &procedure, ErrorText::Kind kind, Work work)
{
    try {
        work();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(state, e, procedure,
                              {.kind = kind, .notShown = QStringLiteral("the parcels to link")});
    }
}

} // namespace

LinkCommand::LinkCommand(ProgramState &state, MapLinkWindow &window, MapLinkNews &news, Send sendToMRL,
                         Owed owed)
    : m_state(state), m_window(window), m_news(news), m_send(std::move(sendToMRL)), m_owed(std::move(owed)),
      m_condo(state, window, news),
      m_parcels(state, &window, [this](const RegisterWrite &write) { heard(write); })
{
}

void LinkCommand::LinkParcelRecord(bool start)
{
    reported(m_state, QStringLiteral("frmStart.LinkParcelRecord"), ErrorText::Kind::Sub, [&] {
        if (start)
            link(m_window.SelectedParcelRows());
        else
            sendFirst();
    });
}

void LinkCommand::LinkTaken(const ParcelRows &taken)
{
    reported(m_state, QStringLiteral("frmStart.LinkParcelRecord"), ErrorText::Kind::Sub,
             [&] { link(taken); });
}

void LinkCommand::link(const ParcelRows &rows)
{
    if (!buildQueue(rows))
        return;
    // A queue built empty sends nothing: the command ends reading the grid
    // as the register now holds it.
    if (m_queue.IsEmpty()) {
        emit m_news.ParcelsChanged();
        return;
    }
    sendFirst();
}

bool LinkCommand::RunsQueueOf(const QSet<long> &parcels) const
{
    if (m_queueParcels.isEmpty())
        return false;
    for (long id : parcels)
        if (!m_queueParcels.contains(id))
            return false;
    return true;
}

void LinkCommand::LinkParcelRecordRemove(const QString &masterId)
{
    // The copy keeps holding the parcels linked: a write to one of them
    // judges the waiting entries again and finds nothing to drop, where
    // holding the queue anew at every reply would cost a long queue its
    // length each time.
    reported(m_state, QStringLiteral("frmStart.LinkParcelRecordRemove"), ErrorText::Kind::Sub,
             [&] { m_queue.Remove(masterId); });
}

void LinkCommand::ConversationRenewed(bool afresh)
{
    if (m_queue.IsEmpty())
        return;
    QList<qint64> parcels;
    for (const QString &entry : m_queue.Entries())
        parcels << idsOf(entry);
    m_queue.Clear();
    const bool ran = !std::exchange(m_queueParcels, {}).isEmpty();
    holdQueued();
    modMessaging::ShowInfo(m_state, (afresh ? QStringLiteral("The map was connected afresh")
                                            : QStringLiteral("The map is not connected")) +
                                        QStringLiteral(", so linking stopped. Check these parcels on the map "
                                                       "and link the ones not linked again: ") +
                                        m_parcels.Pins(parcels) + QLatin1Char('.'));
    // The map's event is told in that box: the grid read after it adds none.
    ErrorBoundary::EventTold();
    // The queue's replies read only their own lots: its end, here too, reads
    // the grid as the register now holds it.
    if (ran)
        emit m_news.ParcelsChanged();
}

QString LinkCommand::StopRun(const QString &answeredIds)
{
    // The entry on its way was sent: its own answer tells what became of it.
    QList<qint64> parcels;
    for (const QString &entry : m_queue.Entries())
        if (entry.section(QLatin1Char('|'), 1, 1) != answeredIds && entry != m_sent &&
            !(m_owed && m_owed(entry)))
            parcels << idsOf(entry);
    m_queue.Clear();
    m_queueParcels.clear();
    m_sent.clear();
    holdQueued();
    if (parcels.isEmpty())
        return QString();
    return QStringLiteral("Linking stopped, so these parcels were not sent to the map: ") +
           m_parcels.Pins(parcels) + QLatin1Char('.');
}

QList<qint64> LinkCommand::idsOf(const QString &entry)
{
    QList<qint64> ids;
    for (const QString &id :
         entry.section(QLatin1Char('|'), 1, 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << id.toLongLong();
    return ids;
}

void LinkCommand::holdQueued()
{
    QList<qint64> ids;
    for (const QString &entry : m_queue.Entries())
        ids << idsOf(entry);
    m_parcels.Hold(ids);
}

QStringList LinkCommand::judgeEntries(qsizetype from, qsizetype to, const RegisterWrite *write)
{
    to = qMin<qsizetype>(to, m_queue.Count());
    const auto named = [write](const QList<qint64> &entryIds) {
        if (!write || write->everything)
            return true;
        for (qint64 id : entryIds)
            if (write->parcels.contains(long(id)))
                return true;
        return false;
    };
    QList<qint64> ids;
    QList<qsizetype> judged;
    for (qsizetype i = from; i < to; ++i) {
        const QList<qint64> entryIds = idsOf(m_queue.Entries()[i]);
        if (!named(entryIds))
            continue;
        ids << entryIds;
        judged << i;
    }
    if (ids.isEmpty())
        return {};
    const QHash<qint64, LinkingParcels::Change> verdicts = m_parcels.Judge(ids);
    QStringList dropped;
    for (qsizetype at = judged.size() - 1; at >= 0; --at) {
        const qsizetype i = judged[at];
        QStringList fields = m_queue.Entries()[i].split(QLatin1Char('|'));
        QStringList kept, left;
        for (qint64 id : idsOf(m_queue.Entries()[i])) {
            const LinkingParcels::Change change = verdicts.value(id);
            if (change == LinkingParcels::Change::None)
                kept << QString::number(id);
            else
                left << m_parcels.Named(id, change);
        }
        dropped = left + dropped;
        if (kept.isEmpty()) {
            m_queue.RemoveAt(i);
        } else if (kept.join(QLatin1Char(',')) != fields[1]) {
            fields[1] = kept.join(QLatin1Char(','));
            m_queue.Replace(i, fields.join(QLatin1Char('|')));
        }
    }
    if (!dropped.isEmpty())
        holdQueued();
    return dropped;
}

void LinkCommand::tellDropped(const QStringList &dropped)
{
    if (!dropped.isEmpty())
        modMessaging::ShowInfo(m_state,
                               QStringLiteral("These parcels were changed meanwhile, so they were "
                                              "taken out of the link queue and not sent to the map: ") +
                                   dropped.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

// The first entry is on its way to the map already; its reply is recorded
// only for parcels still there and active. The others the write named are
// judged now.
void LinkCommand::heard(const RegisterWrite &write)
{
    reported(m_state, QStringLiteral("frmStart.LinkParcelRecord"), ErrorText::Kind::Sub,
             [&] { tellDropped(judgeEntries(1, m_queue.Count(), &write)); });
}

void LinkCommand::sendFirst()
{
    // The first entry went to the map before the queue was built again (a
    // second click while its answer is on its way): that answer sends the
    // next one. The map links a parcel once more for every LINK it hears.
    if (!m_queue.IsEmpty() && m_owed && m_owed(m_queue.First()))
        return;
    // The entry about to be sent is judged by the register as it stands
    // (another clerk's writes are not announced here); one that no longer
    // qualifies leaves, and the next is judged in its place.
    QStringList dropped;
    for (QStringList left; !m_queue.IsEmpty() && !(left = judgeEntries(0, 1)).isEmpty();)
        dropped << left;
    tellDropped(dropped);
    if (m_queue.IsEmpty()) {
        // Each reply read only its own lots; the grid as the register now
        // holds it, other clerks' writes meanwhile too, once the queue is
        // done. A lone reply with no queue running read the grid itself.
        if (!m_queueParcels.isEmpty()) {
            m_queueParcels.clear();
            emit m_news.ParcelsChanged();
        }
        return;
    }
    const QString entry = m_queue.First();
    // Shown before the send: the reply, which may be handled while the send
    // runs, refreshes the grid and so clears the text again.
    if (entry.contains(QLatin1String("LINKCONDOUNIT")))
        emit m_news.ProgressTextChanged(QStringLiteral("Linking condo units to condo table."));
    // The map is not asked for what the register cannot keep: checked right
    // before each message goes, after every question the command asked.
    if (!WritableRegister::Before(m_state, QStringLiteral("frmStart.LinkParcelRecord"),
                                  m_runSent ? unsentText() : QString())) {
        dropQueue();
        return;
    }
    m_sent = entry;
    m_runSent = true;
    m_send(entry);
}

QString LinkCommand::unsentText() const
{
    QList<qint64> parcels;
    for (const QString &entry : m_queue.Entries())
        if (!(m_owed && m_owed(entry)))
            parcels << idsOf(entry);
    return QStringLiteral("Linking stopped, so these parcels were not sent to the map: ") +
           m_parcels.Pins(parcels) + QLatin1Char('.');
}

void LinkCommand::dropQueue()
{
    m_queue.Clear();
    m_queueParcels.clear();
    holdQueued();
}

bool LinkCommand::mapParcelTypeChecked() const
{
    const long model = m_state.linkingModel ? m_state.linkingModel->Model() : 0;
    if (!(model & 6) || !m_state.parcelFields)
        return false;
    const auto field = m_state.parcelFields->ItemByName(m_state.colEsriParcelType);
    return field && field->DomainValues().Count() > 0;
}

bool LinkCommand::buildQueue(const ParcelRows &rows)
{
    if (rows.Selected().isEmpty())
        return false;
    m_queue.Clear();
    m_parcels.Clear();
    m_runSent = false;

    const bool checkMapType = mapParcelTypeChecked();
    bool alreadyLinked = false;
    for (int row : rows.Selected()) {
        const ParcelRowValues v = ParcelRowValues::Read(m_state, rows, row);
        if (v.Active() && v.Linked()) {
            alreadyLinked = true;
            if (!checkMapType)
                break;
        }
        if (checkMapType &&
            !NumberText::IsNumeric(ParcelRowValues::Text(m_state, rows, row, m_state.colEsriParcelType))) {
            const auto field = m_state.parcelFields->ItemByName(m_state.colEsriParcelType);
            modMessaging::ShowInfo(m_state,
                                   "One or more selected parcels requires their Esri parcel type value set "
                                   "for the column, " +
                                       field->Caption() + ".");
            return false;
        }
    }
    const bool relink =
        alreadyLinked && modMessaging::AskYesNo(m_state,
                                                "Some or all of the selected parcels are already linked.\r\n"
                                                "Do you wish to add another location for these parcels?",
                                                QStringLiteral("Link Parcels"));
    auto qualifies = [relink](const ParcelRowValues &v) { return v.Active() && (!v.Linked() || relink); };

    long otherClass[2] = {-1, -1};
    const long model = m_state.linkingModel ? m_state.linkingModel->Model() : 0;
    if (model & 1) {
        for (int row : rows.Selected()) {
            if (PointClassChoice::NeedsOtherKind(ParcelRowValues::Read(m_state, rows, row).type,
                                                 m_state.pointClassKind)) {
                GetLinkingClassCode(otherClass);
                break;
            }
        }
    }
    const bool geoLink = m_state.stateCode == QLatin1String("NM");

    const CondoLinkingModel *condo = m_state.condoLinkingModel.get();
    if (condo && condo->LinkCondoUnits()) {
        if (condo->LinkUnitsInBulk()) {
            m_condo.GetCondoUnitsInBulk(rows, m_queue);
        } else {
            for (int row : rows.Selected()) {
                const ParcelRowValues v = ParcelRowValues::Read(m_state, rows, row);
                if (!v.Condo() || !qualifies(v))
                    continue;
                const bool other = PointClassChoice::NeedsOtherKind(v.type, m_state.pointClassKind);
                m_queue.Append(MapLinkMessage::Link(v.WholeId(),
                                                    other ? otherClass[0] : m_state.pointClassKind,
                                                    other ? otherClass[1] : m_state.pointClassCode, geoLink));
            }
        }
    }

    // Standard parcels in ascending PIN order, equal PINs in selection order.
    QList<int> standard;
    for (int row : rows.Selected())
        if (!ParcelRowValues::Read(m_state, rows, row).Condo())
            standard << row;
    auto pin = [&](int row) { return m_state.sqlDialect->PinToText(rows.Value(row, m_state.colPin)); };
    std::stable_sort(standard.begin(), standard.end(),
                     [&](int a, int b) { return pin(a).compare(pin(b), Qt::CaseInsensitive) < 0; });
    for (int row : standard) {
        const ParcelRowValues v = ParcelRowValues::Read(m_state, rows, row);
        if (qualifies(v))
            m_queue.Append(
                MapLinkMessage::Link(v.WholeId(), m_state.pointClassKind, m_state.pointClassCode, geoLink));
    }
    takeQueuedParcels(rows, relink);
    m_queueParcels.clear();
    for (const QString &entry : m_queue.Entries())
        for (qint64 id : idsOf(entry))
            m_queueParcels.insert(long(id));
    return true;
}

// What each queued parcel was when the clerk clicked Link.
void LinkCommand::takeQueuedParcels(const ParcelRows &rows, bool relink)
{
    QHash<qint64, ParcelRowValues> selected;
    for (const ParcelRowValues &v : ParcelRowValues::Selected(m_state, rows)) {
        bool ok = false;
        const qint64 id = v.id.trimmed().toLongLong(&ok);
        if (ok)
            selected.insert(id, v);
    }
    for (const QString &entry : m_queue.Entries()) {
        for (qint64 id : idsOf(entry))
            if (selected.contains(id))
                m_parcels.Take({id, selected[id].pin, selected[id].type, relink});
    }
    holdQueued();
}

void LinkCommand::GetLinkingClassCode(long result[2])
{
    reported(m_state, QStringLiteral("frmStart.GetLinkingClassCode"), ErrorText::Kind::Sub, [&] {
        static const PointClassTypes none;
        const PointClassTypes &list = m_state.pointClassTypes ? *m_state.pointClassTypes : none;
        const PointClassChoice::Offer offer = PointClassChoice::OtherKindClasses(
            list, m_state.pointClassKind, m_state.defaultCentroidType, m_state.defaultNonCentroidType);
        frmSelectPointClass dialog(QApplication::activeWindow());
        for (const PointClassTypes::Item &item : offer.classes)
            dialog.AddClass(item.text, item.code);
        dialog.SelectClass(offer.preselected);
        dialog.SetPointType(offer.typeText);
        m_state.prompter->execDialog(&dialog);
        if (dialog.Result() == static_cast<long>(DialogResult::Cancel))
            return;
        result[0] = PointClassChoice::OtherKind(m_state.pointClassKind);
        long code = -1;
        if (!dialog.SelectedCode(code))
            throw ProgramError(ErrorNumber::InvalidPropertyArrayIndex);
        result[1] = code;
    });
}

/*
 * Keeps the list of parcels a snake link still has to get linked, and asks the map for them until
 * the list is empty. start fills m_pending from the selected rows and send asks the map; a reply
 * comes back through LinkParcelRecordsBySnake, which strikes off the linked ids and sends again.
 * Each change of m_pending is followed by holdPending, so that m_parcels holds the same parcels.
 * Both send and a register write that is heard go through judgePending, which drops parcels that
 * no longer qualify.
 */
#include "maplink/SnakeLink.h"

#include "base/text/MapLinkMessage.h"
#include "maplink/ParcelRowValues.h"

#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/sql/WritableRegister.h"
#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"

#include <QScopeGuard>

#include <exception>

// The callback keeps this, so the object must stay where it was built. m_parcels is declared last,
// so the members that heard uses exist before it and outlive it.
SnakeLink::SnakeLink(ProgramState &state, MapLinkWindow &window, MapLinkNews &news, SendWait sendToMRLWait)
    : m_state(state), m_window(window), m_news(news), m_sendWait(std::move(sendToMRLWait)),
      m_parcels(state, &window, [this](const RegisterWrite &write) { heard(write); })
{
}

namespace {

void reportSnake(ProgramState &state, const std::exception &e)
{
    ErrorBoundary::Report(state, e, QStringLiteral("frmStart.LinkParcelRecordsBySnake"),
                          {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the parcels to link")});
}

} // namespace

void SnakeLink::LinkParcelRecordsBySnake(bool start, const QString &linkedIds)
{
    try {
        if (start) {
            // The parameter start hides the method of that name, hence this->.
            this->start(m_window.SelectedParcelRows());
            return;
        }
        if (linkedIds.isEmpty())
            return;
        // Linked ids without any snake started are an error, thrown here and reported by the catch
        // below.
        if (!m_started)
            throw ProgramError(ErrorNumber::ObjectNotSet);
        // Ids are compared as text. With 12, 13 and 14 pending, a reply of "12,14" leaves 13 to be
        // asked for again.
        for (const QString &id : linkedIds.split(QLatin1Char(',')))
            m_pending.removeAll(id);
        holdPending();
        send();
    } catch (const std::exception &e) {
        reportSnake(m_state, e);
    }
}

void SnakeLink::StartTaken(const ParcelRows &taken)
{
    try {
        start(taken);
    } catch (const std::exception &e) {
        reportSnake(m_state, e);
    }
}

void SnakeLink::start(const ParcelRows &rows)
{
    if (rows.Selected().isEmpty())
        return;
    m_started = true;
    m_sentOnce = false;
    // A snake still pending ends here: the link connects afresh before the
    // new snake asks, so what the map may still say of it is not heard.
    const QString earlier = m_pending.isEmpty() ? QString() : m_parcels.Pins(pendingIds());
    // Emptied only after the earlier snake's PINs were read above, as they are looked up through
    // these two lists.
    m_pending.clear();
    m_parcels.Clear();
    // A retired parcel's link would not be recorded: only active ones are
    // asked for.
    for (int row : rows.Selected()) {
        const ParcelRowValues v = ParcelRowValues::Read(m_state, rows, row);
        if (v.Linked() || v.Condo() || !v.Active())
            continue;
        const QString id = QString::number(v.WholeId());
        // Several selected rows may carry the same parcel id; it is taken once, at its first row.
        if (!m_pending.contains(id)) {
            m_pending << id;
            m_parcels.Take({v.WholeId(), v.pin, v.type, false});
        }
    }
    holdPending();
    if (!earlier.isEmpty())
        modMessaging::ShowInfo(m_state,
                               QStringLiteral("The snake link was started again, so the last one ended. "
                                              "Check these parcels on the map and link again those not "
                                              "linked: ") +
                                   earlier + QLatin1Char('.'));
    // By now an earlier snake has ended, even when the new selection offers nothing to ask for.
    if (m_pending.isEmpty()) {
        modMessaging::ShowInfo(m_state,
                               "The 'Link By Snake' tool only works on un-linked standard parcels, and none "
                               "of the selected rows meet that criteria.");
        return;
    }
    send();
}

QList<qint64> SnakeLink::pendingIds() const
{
    QList<qint64> ids;
    for (const QString &id : m_pending)
        ids << id.toLongLong();
    return ids;
}

void SnakeLink::holdPending()
{
    m_parcels.Hold(pendingIds());
}

void SnakeLink::judgePending()
{
    if (m_pending.isEmpty())
        return;
    const QHash<qint64, LinkingParcels::Change> verdicts = m_parcels.Judge(pendingIds());
    QStringList dropped;
    // The index moves on only past a parcel that is kept. With 7, 8 and 9 pending and 8 dropped at
    // index 1, 9 slides to index 1 and is judged next.
    for (qsizetype i = 0; i < m_pending.size();) {
        const qint64 id = m_pending[i].toLongLong();
        const LinkingParcels::Change change = verdicts.value(id);
        if (change == LinkingParcels::Change::None) {
            ++i;
            continue;
        }
        dropped << m_parcels.Named(id, change);
        m_pending.removeAt(i);
    }
    if (dropped.isEmpty())
        return;
    holdPending();
    modMessaging::ShowInfo(m_state, QStringLiteral("These parcels were changed meanwhile, so the snake link "
                                                   "no longer asks the map to link them: ") +
                                        dropped.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

void SnakeLink::heard(const RegisterWrite &)
{
    // A failure is reported here and not thrown back into the register write's notification.
    try {
        judgePending();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub,
                              QStringLiteral("frmStart.LinkParcelRecordsBySnake"));
    }
}

void SnakeLink::send()
{
    // Judging may empty the list, as may the last reply; either way nothing is asked, and the news
    // that parcels changed goes out.
    judgePending();
    if (m_pending.isEmpty()) {
        emit m_news.ParcelsChanged();
        return;
    }
    // The map is not asked for what the register cannot keep: a snake that
    // asked already names what it leaves to link.
    if (!WritableRegister::Before(m_state, QStringLiteral("frmStart.LinkParcelRecordsBySnake"),
                                  m_sentOnce ? StillToLinkText(m_parcels.Pins(pendingIds())) : QString())) {
        // With the list empty the snake is over: a late reply reaches send, finds nothing pending
        // and asks no more.
        m_pending.clear();
        holdPending();
        return;
    }
    m_sentOnce = true;
    // Marks the wait for the snake's own question, during which ConversationRenewed leaves the
    // list alone. The guard clears the mark even when the send throws.
    m_asking = true;
    const auto asked = qScopeGuard([this] { m_asking = false; });
    m_sendWait(MapLinkMessage::SnakeLink(pendingIds(), m_state.pointClassKind, m_state.pointClassCode),
               MapLinkMessage::WaitLimit, MapLinkMessage::EditSessionMessage());
}

// The parcels left keep the order in which they were taken. An empty answeredIds splits into one
// empty text that matches no id, so all pending parcels count as left.
QString SnakeLink::StopRun(const QString &answeredIds)
{
    const QStringList answered = answeredIds.split(QLatin1Char(','));
    QList<qint64> left;
    for (const QString &id : m_pending)
        if (!answered.contains(id))
            left << id.toLongLong();
    m_pending.clear();
    holdPending();
    if (left.isEmpty())
        return QString();
    return StillToLinkText(m_parcels.Pins(left));
}

QString SnakeLink::StillToLinkText(const QString &pins)
{
    return QStringLiteral("The snake link ended, so these parcels are still to link: ") + pins +
           QLatin1Char('.');
}

void SnakeLink::ConversationRenewed(bool afresh)
{
    if (m_asking || m_pending.isEmpty())
        return;
    // The PINs are read before the list is emptied, and the list is emptied before the box is
    // shown, so a further call meanwhile finds nothing pending and tells nothing twice.
    const QString pending = m_parcels.Pins(pendingIds());
    m_pending.clear();
    holdPending();
    modMessaging::ShowInfo(m_state, (afresh ? QStringLiteral("The map was connected afresh")
                                            : QStringLiteral("The map is not connected")) +
                                        QStringLiteral(", so the snake link ended. These parcels are still "
                                                       "to link: ") +
                                        pending + QLatin1Char('.'));
    // The map's event is told in that box: the grid read after it adds none.
    ErrorBoundary::EventTold();
}

#include "maplink/SnakeLink.h"

#include "base/text/MapLinkMessage.h"
#include "maplink/ParcelRowValues.h"

#include "platform/system/ProgramError.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/grid/ParcelRows.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "maplink/MapLinkWindow.h"

#include <QScopeGuard>

#include <exception>

SnakeLink::SnakeLink(ProgramState &state, MapLinkWindow &window, SendWait sendToMRLWait)
    : m_state(state), m_window(window), m_sendWait(std::move(sendToMRLWait))
{
}

void SnakeLink::LinkParcelRecordsBySnake(bool start, const QString &linkedIds)
{
    const QString procedure = QStringLiteral("frmStart.LinkParcelRecordsBySnake");
    try {
        if (start) {
            this->start();
            return;
        }
        if (linkedIds.isEmpty())
            return;
        if (!m_started)
            throw ProgramError(ErrorNumber::ObjectNotSet);
        for (const QString &id : linkedIds.split(QLatin1Char(',')))
            m_pending.removeAll(id);
        send();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, procedure);
    }
}

void SnakeLink::start()
{
    const ParcelRows rows = m_window.SelectedParcelRows();
    if (rows.Selected().isEmpty())
        return;
    m_started = true;
    m_pending.clear();
    for (int row : rows.Selected()) {
        const ParcelRowValues v = ParcelRowValues::Read(m_state, rows, row);
        if (v.Linked() || v.Condo())
            continue;
        const QString id = QString::number(v.WholeId());
        if (!m_pending.contains(id))
            m_pending << id;
    }
    if (m_pending.isEmpty()) {
        modMessaging::ShowInfo(m_state,
                               "The 'Link By Snake' tool only works on un-linked standard parcels, and none "
                               "of the selected rows meet that criteria.");
        return;
    }
    send();
}

void SnakeLink::send()
{
    if (m_pending.isEmpty()) {
        m_window.RefreshGrids();
        return;
    }
    QList<qint64> ids;
    for (const QString &id : m_pending)
        ids << id.toLongLong();
    m_asking = true;
    const auto asked = qScopeGuard([this] { m_asking = false; });
    m_sendWait(MapLinkMessage::SnakeLink(ids, m_state.pointClassKind, m_state.pointClassCode),
               MapLinkMessage::WaitLimit, MapLinkMessage::EditSessionMessage());
}

void SnakeLink::ConversationRenewed()
{
    if (m_asking || m_pending.isEmpty())
        return;
    const QString pending = m_pending.join(QStringLiteral(", "));
    m_pending.clear();
    modMessaging::ShowInfo(m_state, QStringLiteral("The map was connected afresh, so the snake link ended. "
                                                   "These parcels are still to link: ") +
                                        pending + QLatin1Char('.'));
}

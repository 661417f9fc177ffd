/*
 * Builds the map link's parts around one MapLink and joins them by callbacks. The link queue and
 * the snake link both send through m_link, and both hear through m_news that a conversation was
 * renewed. What concerns either run is answered by asking the queue first and then the snake link.
 */
#include "maplink/MapLinkService.h"

#include <QStringList>

// The members are built in their declared order, so m_link receives *this before m_command and
// m_snake exist; its constructor must not call back into LinkingRuns.
MapLinkService::MapLinkService(ProgramState &state, MainChrome &chrome, const ServicePeers &peers)
    : m_window(chrome, peers), m_link(state, m_window, m_news, *this), m_lifeCycle(state, m_link, m_window),
      m_linkStatus(state, m_link, m_window),
      m_command(
          state, m_window, m_news, [this](const QString &message) { m_link.SendToMRL(message); },
          [this](const QString &message) { return m_link.Owes(message); }),
      m_snake(state, m_window, m_news,
              [this](const QString &message, int seconds, const QString &notEditable) {
                  return m_link.SendToMRLWait(message, seconds, notEditable, QStringLiteral("Link By Snake"));
              })
{
    // What waited on an ended conversation ends with it.
    QObject::connect(&m_news, &MapLinkNews::ConversationRenewed, &m_news, [this](bool afresh) {
        m_command.ConversationRenewed(afresh);
        m_snake.ConversationRenewed(afresh);
    });
}

QString MapLinkService::OwedAtClose()
{
    QList<qint64> snake;
    // The snake link's pending parcels are added only while its answer is late.
    if (m_link.Conversation().SnakeIsLate())
        for (const QString &id : m_snake.Pending())
            snake << id.toLongLong();
    return m_link.OwedAtClose(snake);
}

QString MapLinkService::StopLinking(const QString &answeredIds)
{
    // The queue is stopped before the snake link. An empty text is dropped, so that a single
    // sentence gets no stray space.
    QStringList words{m_command.StopRun(answeredIds), m_snake.StopRun(answeredIds)};
    words.removeAll(QString());
    return words.join(QLatin1Char(' '));
}

QString MapLinkService::LinkingPin(qint64 parcelId)
{
    const QString pin = m_command.PinOf(parcelId);
    return pin.isEmpty() ? m_snake.PinOf(parcelId) : pin;
}

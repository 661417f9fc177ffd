#include "maplink/MapLinkService.h"

MapLinkService::MapLinkService(ProgramState &state, MainChrome &chrome, const ServicePeers &peers)
    : m_window(chrome, peers), m_link(state, m_window), m_lifeCycle(state, m_link, m_window),
      m_linkStatus(state, m_link, m_window),
      m_command(
          state, m_window, [this](const QString &message) { m_link.SendToMRL(message); },
          [this](const QString &message) { return m_link.Owes(message); }),
      m_snake(state, m_window, [this](const QString &message, int seconds, const QString &notEditable) {
          return m_link.SendToMRLWait(message, seconds, notEditable, QStringLiteral("Link By Snake"));
      })
{
    m_window.SetLinking(&m_command, &m_snake);
}

QString MapLinkService::OwedAtClose()
{
    QList<qint64> snake;
    if (m_link.Conversation().SnakeIsLate())
        for (const QString &id : m_snake.Pending())
            snake << id.toLongLong();
    return m_link.OwedAtClose(snake);
}

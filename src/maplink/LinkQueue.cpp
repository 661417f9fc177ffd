/*
 * Finds the queued message that an id names and takes it out.
 */
#include "maplink/LinkQueue.h"

void LinkQueue::Remove(const QString &masterId)
{
    if (m_entries.isEmpty() || masterId.trimmed().isEmpty())
        return;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const QStringList fields = m_entries[i].split(QLatin1Char('|'));
        // The size check keeps an entry without "|" from being read past its end.
        if (fields.size() > 1 && fields[1] == masterId) {
            m_entries.removeAt(i);
            return;
        }
    }
}

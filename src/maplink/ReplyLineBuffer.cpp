#include "maplink/ReplyLineBuffer.h"

QStringList ReplyLineBuffer::Append(const QString &text)
{
    m_pending += text;
    const QStringList pieces = m_pending.split(QStringLiteral("\r\n"));
    m_pending = pieces.last();
    QStringList lines;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString line = pieces[i].trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString ReplyLineBuffer::Flush()
{
    const QString line = m_pending.trimmed();
    m_pending.clear();
    return line;
}

/*
 * Splits received text at CR LF and keeps the unfinished tail in one string between calls. Append
 * joins new text to that tail and cuts the finished lines off its front. Flush and Discard both
 * empty it, the first handing the tail over.
 */
#include "maplink/ReplyLineBuffer.h"

#include "platform/system/ProgramError.h"

namespace {

const QString LineEnd = QStringLiteral("\r\n");

[[noreturn]] void tooLong()
{
    throw ProgramError(ErrorNumber::Overflow,
                       QStringLiteral("The map listener sent a reply line of more than %1 characters; the "
                                      "connection is closed.")
                           .arg(ReplyLineBuffer::MaxLineLength));
}

} // namespace

QStringList ReplyLineBuffer::Append(const QString &text)
{
    // Only the new text can hold a new line end (or complete one whose CR
    // came last time).
    qsizetype from = qMax<qsizetype>(0, m_pending.size() - 1);
    // With "AB\r" kept, the search starts at index 2, so a "\n" arriving now completes the line
    // end and "AB" is returned.
    m_pending += text;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype end; (end = m_pending.indexOf(LineEnd, from)) >= 0; from = start) {
        if (end - start > MaxLineLength) {
            m_pending.clear();
            tooLong();
        }
        const QString line = TrimSpaces(QStringView(m_pending).mid(start, end - start));
        if (!line.isEmpty())
            lines << line;
        start = end + LineEnd.size();
    }
    // Removed once after the loop, so the positions found in it stay valid.
    if (start > 0)
        m_pending.remove(0, start);
    if (m_pending.size() > MaxLineLength) {
        m_pending.clear();
        tooLong();
    }
    return lines;
}

QString ReplyLineBuffer::Flush()
{
    const QString line = TrimSpaces(m_pending);
    m_pending.clear();
    return line;
}

bool ReplyLineBuffer::HoldsText() const
{
    qsizetype end = m_pending.size();
    if (end > 0 && m_pending[end - 1] == QLatin1Char('\r'))
        --end;
    for (qsizetype i = 0; i < end; ++i)
        if (m_pending[i] != QLatin1Char(' '))
            return true;
    return false;
}

bool ReplyLineBuffer::Discard()
{
    // Asked before the clearing, which would make the answer false.
    const bool text = HoldsText();
    m_pending.clear();
    return text;
}

QString ReplyLineBuffer::TrimSpaces(QStringView line)
{
    qsizetype first = 0, last = line.size();
    // On a line of spaces first reaches last, and the result is empty.
    while (first < last && line[first] == QLatin1Char(' '))
        ++first;
    while (last > first && line[last - 1] == QLatin1Char(' '))
        --last;
    return line.mid(first, last - first).toString();
}

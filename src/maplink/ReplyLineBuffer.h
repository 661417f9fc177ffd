#pragma once

#include <QString>
#include <QStringList>

// Cuts the text the listener sends into reply lines. Lines end in CR LF; a
// piece after the last CR LF is kept, since the network may have cut a line
// in two, and joined to the next data. The owner flushes it when no more
// data comes, so that a last line without CR LF is still handled.
class ReplyLineBuffer {
public:
    // Adds received text; returns the complete lines, trimmed, blanks left out.
    QStringList Append(const QString &text);
    // Returns the kept piece, trimmed (possibly empty), and forgets it.
    QString Flush();
    bool HasPending() const { return !m_pending.isEmpty(); }

private:
    QString m_pending;
};

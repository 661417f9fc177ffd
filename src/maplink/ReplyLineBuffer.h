#pragma once

#include <QString>
#include <QStringList>

// Cuts the text the listener sends into reply lines. Lines end in CR LF; a
// piece after the last CR LF is kept, since the network may have cut a line
// in two, and joined to the next data. The owner flushes it when no more
// data comes, so that a last line without CR LF is still handled.
//
// Each received character is looked at once, and no line may grow beyond
// MaxLineLength characters: a listener that sends more without a line break
// is refused (Append throws), the kept text dropped.
class ReplyLineBuffer {
public:
    static constexpr qsizetype MaxLineLength = 16 * 1024 * 1024;

    // Adds received text; returns the complete lines, trimmed of leading and
    // trailing spaces, blanks left out. Throws ProgramError when a line
    // exceeds MaxLineLength.
    QStringList Append(const QString &text);
    // Returns the kept piece, trimmed (possibly empty), and forgets it.
    QString Flush();
    bool HasPending() const { return !m_pending.isEmpty(); }
    // Whether the kept piece holds more than spaces (and the CR of a line end
    // still to come): the start of a reply line.
    bool HoldsText() const;
    // Forgets the kept piece, a line cut short; true when it held text.
    bool Discard();

    // The line without its leading and trailing spaces (tabs and other
    // blanks stay).
    static QString TrimSpaces(QStringView line);

private:
    QString m_pending;
};

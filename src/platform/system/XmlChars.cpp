/*
 * Scans a text in UTF-16 units for the first one XML cannot carry, and turns a find into an error
 * that tells the user where it stands.
 */
#include "platform/system/XmlChars.h"

#include "platform/system/ProgramError.h"

namespace XmlChars {

qsizetype FirstInvalid(const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c <= 0xD7FF)
            continue;
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        // A pair is stepped over whole; half a pair alone falls through and is reported.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

void Check(const QString &text, const QString &what)
{
    const qsizetype at = FirstInvalid(text);
    if (at < 0)
        return;
    // Positions are told from 1: in "a", U+0001, "b" the index 1 gives "U+0001 at position 2".
    throw ProgramError(ErrorNumber::InvalidProcedureCall,
                       QStringLiteral("The character U+%1 at position %2 of %3 cannot be written to XML")
                           .arg(QString::number(text.at(at).unicode(), 16).toUpper().rightJustified(4, '0'))
                           .arg(at + 1)
                           .arg(what));
}

} // namespace XmlChars

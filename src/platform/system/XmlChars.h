#pragma once

// Which characters an XML 1.0 document can carry: tab, line feed, carriage
// return, U+0020-U+D7FF, U+E000-U+FFFD and U+10000-U+10FFFF (as a whole
// surrogate pair). Writers refuse a text holding any other character rather
// than write a document no reader accepts.

#include <QString>

namespace XmlChars {

// Position (in UTF-16 units) of the first character XML cannot carry; -1
// when there is none.
qsizetype FirstInvalid(const QString &text);

// Throws ProgramError 5 naming the character and what holds it when text
// has a character XML cannot carry.
void Check(const QString &text, const QString &what);

} // namespace XmlChars

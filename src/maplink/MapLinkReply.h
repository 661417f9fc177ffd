#pragma once

#include <QString>

// One reply line of the map listener: the reply word (the text before the
// first ",", lower-cased) and its parameters (everything after that comma,
// case kept). A line without a comma is a word without parameters.
struct MapLinkReply {
    QString word;
    QString parameters;
    // The line's place in the order the map link read its replies (-1 none
    // given): a question takes no reply read before it was written.
    qint64 serial = -1;

    // The line is expected trimmed already.
    static MapLinkReply Parse(const QString &line);
};

/*
 * Cuts a listener's line at its first comma only: "Word,A,b" becomes the word "word" with
 * parameters "A,b".
 */
#include "maplink/MapLinkReply.h"

MapLinkReply MapLinkReply::Parse(const QString &line)
{
    MapLinkReply reply;
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
        reply.word = line.toLower();
    } else {
        reply.word = line.left(comma).toLower();
        reply.parameters = line.mid(comma + 1);
    }
    return reply;
}

/*
 * Translates between a stored value, the text shown for it and the mask given to QLineEdit, by
 * walking the mask from left to right. The walks start from Shape, so the blank-character part is
 * never taken for punctuation. A case switch fills no place in the text and a backslash with its
 * character fills one; Fill, ValueOf and InputMask must agree on this, or characters end up at the
 * wrong places.
 */
#include "platform/fields/EditMask.h"

namespace {

const QString kPlaceholders = QStringLiteral("AaNnXx90Dd#HhBb@&");

// QLineEdit cannot show a ";" inside its mask: it ends the mask there.
constexpr QChar kSemicolonStandIn(0x037E);

bool isCaseSwitch(QChar c)
{
    return c == u'>' || c == u'<' || c == u'!';
}

} // namespace

QString EditMask::Shape(const QString &mask)
{
    const qsizetype n = mask.size();
    // Only an unescaped ";" second from the end starts the blank part: "AA;_" gives "AA", while
    // "AA\;_" stays whole.
    if (n >= 2 && mask[n - 2] == u';' && (n < 3 || mask[n - 3] != u'\\'))
        return mask.left(n - 2);
    return mask;
}

QChar EditMask::Blank(const QString &mask)
{
    return Shape(mask).size() == mask.size() ? QChar(u' ') : mask.back();
}

QString EditMask::Fill(const QString &value, const QString &mask)
{
    if (value.isEmpty())
        return {};
    const QString shape = Shape(mask);
    QString out;
    qsizetype next = 0;
    enum { Keep, Upper, Lower } letterCase = Keep;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const QChar m = shape[i];
        if (isCaseSwitch(m)) {
            letterCase = m == u'>' ? Upper : m == u'<' ? Lower : Keep;
        } else if (m == u'\\') {
            // Handled before the placeholder test, so "\A" shows an A and uses up no character of
            // the value.
            if (++i < shape.size())
                out += shape[i];
        } else if (kPlaceholders.contains(m)) {
            // Punctuation before this place is already written: "5551234" through "(999) 999-9999"
            // gives "(555) 123-4".
            if (next >= value.size())
                return out;
            const QChar c = value[next++];
            out += letterCase == Upper ? c.toUpper() : letterCase == Lower ? c.toLower() : c;
        } else {
            out += m;
        }
    }
    return out + value.mid(next);
}

QString EditMask::ValueOf(const QString &shown, const QString &mask)
{
    const QString shape = Shape(mask);
    const QChar blank = Blank(mask);
    QString value;
    qsizetype at = 0;
    for (qsizetype i = 0; i < shape.size() && at < shown.size(); ++i) {
        const QChar m = shape[i];
        if (isCaseSwitch(m))
            continue;
        if (m == u'\\') {
            // Two mask characters stand for one shown, so both positions move, each by its own
            // count.
            ++i;
            ++at;
            continue;
        }
        if (kPlaceholders.contains(m))
            value += shown[at] == blank ? QChar(u' ') : shown[at];
        ++at;
    }
    // The blank places after the last one typed are no part of the value.
    qsizetype end = value.size();
    while (end > 0 && value[end - 1] == u' ')
        --end;
    return value.left(end);
}

QString EditMask::InputMask(const QString &mask)
{
    const QString shape = Shape(mask);
    QString out;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        QChar m = shape[i];
        if (m == u'\\') {
            // A backslash that ends the mask has nothing to escape and is left out.
            if (++i >= shape.size())
                break;
            m = shape[i];
            out += u'\\';
            out += m == u';' ? kSemicolonStandIn : m;
        } else if (m == u'@') {
            out += u'X';
        } else if (m == u'&') {
            out += u'x';
        } else if (m == u';') {
            out += u'\\';
            out += kSemicolonStandIn;
        } else if (m == u'[' || m == u']' || m == u'{' || m == u'}') {
            out += u'\\';
            out += m;
        } else {
            out += m;
        }
    }
    if (shape.size() != mask.size())
        out += u';' + QString(Blank(mask));
    return out;
}

QString EditMask::FromInput(const QString &text)
{
    QString out = text;
    // One character replaces one, so the places ValueOf counts stay where they were.
    return out.replace(kSemicolonStandIn, u';');
}

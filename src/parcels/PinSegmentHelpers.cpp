#include "PinSegmentHelpers.h"

#include "GlyphFields.h"

#include <QStringList>

namespace modUtilities {

namespace {

const QString kPlaceholders = QStringLiteral("AaNnXx90Dd#HhBb@&");

QString trimBlanks(const QString &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

// The mask without the ";c" blank-character suffix of an input mask.
QString maskShape(const QString &mask)
{
    const qsizetype n = mask.size();
    if (n >= 2 && mask[n - 2] == u';' && (n < 3 || mask[n - 3] != u'\\'))
        return mask.left(n - 2);
    return mask;
}

// Fills the mask's placeholders with the text's characters in order.
QString fillShape(const QString &pin, const QString &shape)
{
    QString out;
    qsizetype next = 0;
    enum { Keep, Upper, Lower } letterCase = Keep;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const QChar m = shape[i];
        if (m == u'>' || m == u'<' || m == u'!') {
            letterCase = m == u'>' ? Upper : m == u'<' ? Lower : Keep;
        } else if (m == u'\\') {
            if (++i < shape.size())
                out += shape[i];
        } else if (kPlaceholders.contains(m)) {
            if (next >= pin.size())
                return out;
            const QChar c = pin[next++];
            out += letterCase == Upper ? c.toUpper() : letterCase == Lower ? c.toLower() : c;
        } else {
            out += m;
        }
    }
    return out + pin.mid(next);
}

} // namespace

QString GlyphFieldList(const GlyphFields *segments, bool displayForm, const QString &pinColumn,
                       const IdentifierQuoter &quote)
{
    if (!segments)
        return QString();
    const QString pin = quote(pinColumn);
    QStringList items;
    for (const GlyphField &field : *segments) {
        const int position =
            displayForm ? field.StartPosition() : field.StartPosition() + field.DatabaseOffset();
        const int length = displayForm ? field.Length() : field.DatabaseLength();
        items << QLatin1String("SUBSTRING(") + pin + QLatin1String(", ") + QString::number(position) +
                     QLatin1String(", ") + QString::number(length) + QLatin1String(") AS ") +
                     quote(field.Name());
    }
    return items.join(u',');
}

QString FormatPinForDisplay(const QString &pin, const QString &mask, int pinLength)
{
    QString shortened = maskShape(mask);
    for (qsizetype missing = pinLength - pin.size(); missing > 0; --missing) {
        shortened.chop(1);
        shortened = trimBlanks(shortened);
    }
    return fillShape(pin, shortened);
}

QString FormatPinWithMask(const QString &pin, const QString &mask)
{
    return fillShape(pin, maskShape(mask));
}

} // namespace modUtilities

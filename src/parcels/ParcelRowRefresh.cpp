/*
 * Splits the grid's statement once, at construction, into a body and an upper-case ORDER BY, which
 * the later calls draw on. A word scan that skips quoted text finds the cut and turns down
 * statements it cannot split. An early return there leaves the body empty, so Possible() has to be
 * asked before Rows().
 */
#include "parcels/ParcelRowRefresh.h"

#include <QRegularExpression>

namespace {

// Where the statement's closing ORDER BY starts (outside quotes and
// brackets and at the outermost level), -1 when it has none; false in `ok`
// for words that make the rows depend on their order.
qsizetype closingOrder(const QString &sql, bool &ok)
{
    ok = true;
    qsizetype order = -1;
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // A doubled quote, as in 'it''s', closes the text and at once reopens it, so it needs
            // no case of its own.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c.isLetter() && (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == u'_'))) {
            qsizetype end = i;
            while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
                ++end;
            const QString word = sql.mid(i, end - i).toUpper();
            // These words count at any depth: a LIMIT inside a subquery also rules the statement
            // out.
            if (word == QLatin1String("LIMIT") || word == QLatin1String("TOP") ||
                word == QLatin1String("FETCH") || word == QLatin1String("OFFSET") ||
                word == QLatin1String("UNION") || word == QLatin1String("ROWNUM"))
                ok = false;
            // An ORDER in parentheses, as in OVER (ORDER BY PIN), is passed over; of several at
            // depth 0 the last one stands.
            if (word == QLatin1String("ORDER") && depth == 0)
                order = i;
            i = end - 1;
        }
    }
    if (depth != 0 || !quote.isNull())
        ok = false;
    return order;
}

} // namespace

ParcelRowRefresh::ParcelRowRefresh(const QString &source, const QString &quotedId)
{
    QString sql = source.trimmed();
    while (sql.endsWith(u';'))
        sql.chop(1);
    if (!sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || quotedId.isEmpty())
        return;
    bool ok = false;
    const qsizetype order = closingOrder(sql, ok);
    if (!ok)
        return;
    m_body = order >= 0 ? sql.left(order).trimmed() : sql;
    m_order = order >= 0 ? sql.mid(order).toUpper() : QString();
    m_quotedId = quotedId;
    m_possible = true;
}

QString ParcelRowRefresh::Rows(const QString &idList) const
{
    return QLatin1String("SELECT * FROM (") + m_body + QLatin1String(") RefreshedRows WHERE RefreshedRows.") +
           m_quotedId + QLatin1String(" IN (") + idList + QLatin1Char(')');
}

bool ParcelRowRefresh::Orders(const QString &field) const
{
    if (m_order.isEmpty())
        return false;
    // The neighbours must not be name characters: PIN is found in ORDER BY "PIN" DESC but not in
    // ORDER BY PIN_OLD.
    const QRegularExpression word(QLatin1String("(^|[^A-Z0-9_])") +
                                  QRegularExpression::escape(field.toUpper()) +
                                  QLatin1String("($|[^A-Z0-9_])"));
    return m_order.contains(word);
}

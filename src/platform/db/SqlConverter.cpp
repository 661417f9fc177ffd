/*
 * Rewrites a statement from the base dialect (bracketed names, TOP, + between texts) into that of
 * the target database. The constructor does all the work: it splits the text into tokens once, and
 * each pass then replaces a token's text in m_out or adds text around it in m_before and m_after,
 * which Result joins up. The passes decide by the original tokens, not by each other's output.
 * findNeighbours has to run before them, as they find their way by its index tables.
 */
#include "platform/db/SqlConverter.h"

#include "platform/db/DatabaseType.h"

#include <QSet>

using Kind = SqlTokenizer::Kind;

namespace {

const QSet<QString> &textFunctions()
{
    // Upper case, as callers look words up by toUpper(). A call of one of these beside a + marks
    // that + as a join of texts.
    static const QSet<QString> names{"SUBSTRING", "SUBSTR", "UPPER", "LOWER",  "LTRIM", "RTRIM", "TRIM",
                                     "REPLACE",   "LEFT",   "RIGHT", "CONCAT", "STR",   "CHAR",  "NCHAR"};
    return names;
}

// Words that end an operand chain of " + ".
const QSet<QString> &chainKeywords()
{
    // LEFT and RIGHT are also in textFunctions. A chain stops at such a word even when it is a
    // call, yet the + beside the call still counts as a text join, because isTextOperand looks at
    // the neighbour itself and not at the chain's range.
    static const QSet<QString> words{
        "SELECT", "FROM",  "WHERE",  "AND",    "OR",      "NOT",   "AS",    "ON",     "JOIN",
        "INNER",  "LEFT",  "RIGHT",  "OUTER",  "FULL",    "CROSS", "ORDER", "GROUP",  "BY",
        "HAVING", "LIKE",  "IN",     "IS",     "BETWEEN", "THEN",  "ELSE",  "WHEN",   "END",
        "CASE",   "UNION", "ALL",    "SET",    "VALUES",  "ASC",   "DESC",  "ESCAPE", "DISTINCT",
        "TOP",    "INTO",  "UPDATE", "INSERT", "DELETE",  "LIMIT", "EXISTS"};
    return words;
}

QString quoteString(const QString &value)
{
    QString v = value;
    return QLatin1Char('\'') + v.replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

SqlConverter::SqlConverter(long type, const QString &sql)
    : m_type(type), m_tokens(SqlTokenizer::Tokenize(sql))
{
    // One entry for each token, so an index means the same place in m_tokens, m_out, m_before and
    // m_after.
    for (const auto &t : m_tokens)
        m_out << t.text;
    m_before.resize(m_tokens.size());
    m_after.resize(m_tokens.size());
    findNeighbours();
    // Stands before the check of the type because LIKE patterns are rewritten for every database;
    // other types keep their brackets, TOP and + as written.
    convertLikePatterns();
    if (!translates())
        return;
    convertNames();
    convertFunctions();
    convertTop();
    convertTextJoins();
    if (m_type == DatabaseType::Oracle)
        dropTableAliasAs();
}

QString SqlConverter::Result() const
{
    QString sql;
    for (int i = 0; i < m_tokens.size(); ++i)
        sql += m_before[i] + m_out[i] + m_after[i];
    return sql + m_tail;
}

QString SqlConverter::QuoteName(long type, const QString &name)
{
    QString n = name;
    switch (type) {
    case DatabaseType::SQLite:
    case DatabaseType::PostgreSQL:
        // A quote inside the name is doubled so that it cannot end the name early.
        return QLatin1Char('"') + n.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    case DatabaseType::Oracle:
        // Oracle stores names written without quotes in upper case and matches quoted ones
        // exactly, so [Name] has to become "NAME" to reach such a table or column.
        n = n.toUpper();
        return QLatin1Char('"') + n.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    default:
        return QLatin1Char('[') + n.replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
    }
}

bool SqlConverter::translates() const
{
    return m_type == DatabaseType::SQLite || m_type == DatabaseType::Oracle ||
           m_type == DatabaseType::PostgreSQL;
}

// Parentheses pair as they nest; a ")" with no "(" open pairs with none and
// ends the statement's outer scope, a "(" never closed pairs with none.
void SqlConverter::findNeighbours()
{
    // In all four tables -1 means there is no such token.
    const int n = int(m_tokens.size());
    m_next.fill(-1, n);
    m_previous.fill(-1, n);
    m_partner.fill(-1, n);
    m_scopeEnd.fill(-1, n);
    for (int i = 0, last = -1; i < n; ++i) {
        // Stored before last moves on, so a token is never its own neighbour. Spaces get
        // neighbours too but are never one.
        m_previous[i] = last;
        if (m_tokens[i].kind != Kind::Space)
            last = i;
    }
    for (int i = n - 1, following = -1; i >= 0; --i) {
        m_next[i] = following;
        if (m_tokens[i].kind != Kind::Space)
            following = i;
    }
    QList<int> open;
    QList<int> scopeOf(qMax(n, 0), -1); // the innermost "(" open at each token
    for (int i = 0; i < n; ++i) {
        // Noted before the token itself opens or closes anything: a "(" belongs to the scope
        // around it, while its ")" still belongs to the scope it ends. The scope end of a matched
        // ")" is therefore itself, which convertTop relies on when the count stands right before
        // it.
        scopeOf[i] = open.isEmpty() ? -1 : open.last();
        if (m_tokens[i].isSymbol('(')) {
            open << i;
        } else if (m_tokens[i].isSymbol(')') && !open.isEmpty()) {
            m_partner[i] = open.last();
            m_partner[open.last()] = i;
            open.removeLast();
        }
    }
    // Outside every parenthesis a scope ends at the next ")" that closes none.
    for (int i = n - 1, unmatched = -1; i >= 0; --i) {
        if (m_tokens[i].isSymbol(')') && m_partner[i] < 0)
            unmatched = i;
        // A scope whose "(" is never closed gets -1 here, the same as an outer scope that runs to
        // the end of the statement.
        m_scopeEnd[i] = scopeOf[i] >= 0 ? m_partner[scopeOf[i]] : unmatched;
    }
}

int SqlConverter::next(int i) const
{
    return i >= 0 && i < m_tokens.size() ? m_next[i] : -1;
}

int SqlConverter::previous(int i) const
{
    if (i <= 0)
        return -1;
    // An index past the end asks for the last token that isn't a space; convertTop uses this to
    // find a closing ";". With no tokens at all the index is 0 and has already returned -1.
    if (i >= m_tokens.size()) {
        const int last = int(m_tokens.size()) - 1;
        return m_tokens[last].kind != Kind::Space ? last : m_previous[last];
    }
    return m_previous[i];
}

bool SqlConverter::isCallOf(int word, const char *name) const
{
    const int open = next(word);
    return m_tokens[word].isWord(name) && open >= 0 && m_tokens[open].isSymbol('(');
}

// LIKE 'A{_}%' becomes LIKE 'A\_%' ESCAPE '\' for every kind.
void SqlConverter::convertLikePatterns()
{
    for (int i = 0; i < m_tokens.size(); ++i) {
        if (m_tokens[i].kind != Kind::String)
            continue;
        const int p = previous(i);
        QString value = SqlTokenizer::StringValue(m_tokens[i]);
        if (p < 0 || !m_tokens[p].isWord("LIKE") || !value.contains(QLatin1String("{_}")))
            continue;
        const int e = next(i);
        const int escapeChar = e >= 0 && m_tokens[e].isWord("ESCAPE") ? next(e) : -1;
        // The statement names its own escape character, so that one is used and no second ESCAPE
        // is added: 'A{_}%' ESCAPE '!' becomes 'A!_%' ESCAPE '!'.
        if (escapeChar >= 0 && m_tokens[escapeChar].kind == Kind::String) {
            const QString given = SqlTokenizer::StringValue(m_tokens[escapeChar]);
            m_out[i] = quoteString(value.replace(QLatin1String("{_}"), given + QLatin1Char('_')));
            continue;
        }
        // Backslashes already in the pattern are doubled first, since the added ESCAPE would give
        // them a meaning. The other order would double the new one as well: a\b{_} has to come out
        // as a\\b\_.
        value.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        value.replace(QLatin1String("{_}"), QLatin1String("\\_"));
        m_out[i] = quoteString(value);
        m_after[i] += QLatin1String(" ESCAPE '\\'");
    }
}

void SqlConverter::convertNames()
{
    // Only bracketed names are requoted; plain words keep their spelling.
    for (int i = 0; i < m_tokens.size(); ++i)
        if (m_tokens[i].kind == Kind::Bracketed)
            m_out[i] = QuoteName(m_type, SqlTokenizer::NameOf(m_tokens[i]));
}

void SqlConverter::convertFunctions()
{
    for (int w = 0; w < m_tokens.size(); ++w) {
        if (m_tokens[w].kind != Kind::Word)
            continue;
        const int open = next(w);
        if (open < 0 || !m_tokens[open].isSymbol('('))
            continue;
        // A call is changed at its name and its two parentheses only. The argument between them
        // stays in place, so calls nested in it are converted on their own turn.
        const int close = matchingClose(open);
        if (close < 0)
            continue;
        if (m_tokens[w].isWord("SUBSTRING")) {
            m_out[w] = QStringLiteral("SUBSTR");
        } else if (m_tokens[w].isWord("DATALENGTH")) {
            // SQLite's LENGTH counts characters for text but bytes for a blob, so DATALENGTH(x)
            // becomes LENGTH(CAST(x AS BLOB)).
            if (m_type == DatabaseType::SQLite) {
                m_out[w] = QStringLiteral("LENGTH");
                m_after[open] += QLatin1String("CAST(");
                m_before[close] = QLatin1String(" AS BLOB)") + m_before[close];
            } else {
                // Both of these count bytes without a cast.
                m_out[w] = m_type == DatabaseType::Oracle ? QStringLiteral("LENGTHB")
                                                          : QStringLiteral("OCTET_LENGTH");
            }
        } else if (m_tokens[w].isWord("ISDATE")) {
            if (m_type == DatabaseType::SQLite) {
                // julianday gives NULL for what it cannot read as a date. The "(" opened here is
                // closed by the text after the call's own ")".
                m_out[w] = QStringLiteral("(CASE WHEN julianday");
                m_after[close] += QLatin1String(" IS NULL THEN 0 ELSE 1 END)");
            } else if (m_type == DatabaseType::PostgreSQL) {
                // The cast lets the pattern work on a column of another type: ISDATE(x) becomes
                // (CASE WHEN CAST(x AS TEXT) ~ '...' THEN 1 ELSE 0 END). A NULL matches nothing
                // and falls to ELSE 0.
                m_out[w] = QStringLiteral("(CASE WHEN CAST");
                m_before[close] = QLatin1String(" AS TEXT") + m_before[close];
                m_after[close] +=
                    QLatin1String(" ~ '^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([ T]|$)' THEN 1 ELSE 0 END)");
            } else {
                m_out[w] = QStringLiteral("NVL2");
                m_before[close] = QLatin1String(", 1, 0") + m_before[close];
            }
        }
    }
}

// SELECT [DISTINCT] TOP n ... becomes SELECT [DISTINCT] ... LIMIT n (or FETCH
// FIRST n ROWS ONLY), the limit placed at the end of that SELECT's scope.
void SqlConverter::convertTop()
{
    for (int s = 0; s < m_tokens.size(); ++s) {
        if (!m_tokens[s].isWord("SELECT"))
            continue;
        int top = next(s);
        // TOP may follow DISTINCT or ALL, and that word stays where it is.
        if (top >= 0 && (m_tokens[top].isWord("DISTINCT") || m_tokens[top].isWord("ALL")))
            top = next(top);
        if (top < 0 || !m_tokens[top].isWord("TOP"))
            continue;
        const int count = next(top);
        // Only a count written as a plain number is moved; with anything else after TOP the
        // statement keeps it as it stands.
        if (count < 0 || m_tokens[count].kind != Kind::Number)
            continue;
        for (int j = top; j <= count; ++j)
            m_out[j].clear();
        // The space before TOP remains, so the one after the count goes too: "SELECT TOP 5 a"
        // becomes "SELECT a".
        if (count + 1 < m_tokens.size() && m_tokens[count + 1].kind == Kind::Space)
            m_out[count + 1].clear();
        const QString limit = m_type == DatabaseType::Oracle
                                  ? QStringLiteral(" FETCH FIRST %1 ROWS ONLY").arg(m_tokens[count].text)
                                  : QStringLiteral(" LIMIT %1").arg(m_tokens[count].text);
        // In a subquery the limit goes before the ")" that ends it: (SELECT TOP 5 a FROM t)
        // becomes (SELECT a FROM t LIMIT 5).
        int end = count + 1 < m_tokens.size() ? m_scopeEnd[count + 1] : -1;
        // With no ")" to stop at, the limit has to stand before a closing ";" to remain part of
        // the statement; without one it goes to the very end.
        if (end < 0) {
            const int last = previous(int(m_tokens.size()));
            if (last >= 0 && m_tokens[last].isSymbol(';'))
                end = last;
        }
        if (end >= 0)
            m_before[end] = limit + m_before[end];
        else
            m_tail += limit;
    }
}

bool SqlConverter::isTextOperand(int index, bool leftSide) const
{
    if (index < 0)
        return false;
    const auto &t = m_tokens[index];
    if (t.kind == Kind::String)
        return true;
    // The operand left of a + is seen by its last token, so a call such as UPPER(a) shows as ")"
    // and its name is found before the matching "(". On the right the first token is the name
    // itself.
    if (leftSide && t.isSymbol(')')) {
        const int open = matchingOpen(index);
        const int word = open >= 0 ? previous(open) : -1;
        return word >= 0 && m_tokens[word].kind == Kind::Word &&
               textFunctions().contains(m_tokens[word].text.toUpper());
    }
    if (!leftSide && t.kind == Kind::Word) {
        const int open = next(index);
        return open >= 0 && m_tokens[open].isSymbol('(') && textFunctions().contains(t.text.toUpper());
    }
    return false;
}

// The index past the end of the operand chain that runs from `from` in the
// direction `step` (+1 or -1), at the depth of `from`.
int SqlConverter::chainBoundary(int from, int step) const
{
    // Going left the parentheses swap roles: a ")" opens a group to step over and a "(" ends the
    // chain.
    int j = from + step;
    for (; j >= 0 && j < m_tokens.size(); j += step) {
        const auto &t = m_tokens[j];
        const bool opens = step > 0 ? t.isSymbol('(') : t.isSymbol(')');
        const bool closes = step > 0 ? t.isSymbol(')') : t.isSymbol('(');
        if (opens) {
            // Over the group at once; a group never closed runs to the end.
            if (m_partner[j] < 0)
                return step > 0 ? int(m_tokens.size()) : -1;
            j = m_partner[j];
            continue;
        }
        if (closes)
            break;
        if (t.kind == Kind::Space)
            continue;
        // Only + and the dot of a qualified name carry a chain on. In "x = a + t.b, c" the "=" and
        // the comma end it, which leaves "a + t.b".
        if (t.kind == Kind::Symbol && !t.isSymbol('+') && !t.isSymbol('.'))
            break;
        if (t.kind == Kind::Word && chainKeywords().contains(t.text.toUpper()))
            break;
    }
    // At either edge of the statement this is -1 or the token count, so the caller's step back by
    // one always lands on the chain's first or last token.
    return j;
}

// " + " joins texts in the base dialect; where a chain of " + " has a text
// operand (a literal or a text function) every " + " of it becomes "||".
void SqlConverter::convertTextJoins()
{
    // A chain is settled as a whole at its first +, and its other pluses are then skipped.
    QList<bool> done(m_tokens.size(), false);
    for (int i = 0; i < m_tokens.size(); ++i) {
        if (!m_tokens[i].isSymbol('+') || done[i])
            continue;
        const int first = chainBoundary(i, -1) + 1;
        const int last = chainBoundary(i, +1) - 1;
        QList<int> pluses;
        bool text = false;
        for (int j = first; j <= last; ++j) {
            if (m_tokens[j].isSymbol('(')) {
                if (m_partner[j] < 0)
                    break;        // nothing after a group never closed is of this chain
                j = m_partner[j]; // the group's own chains are its own
            } else if (m_tokens[j].isSymbol('+')) {
                pluses << j;
                // One text operand decides for the whole chain: in a + b + 'x' both pluses become
                // "||", while a + b + 1 stays a sum.
                text = text || isTextOperand(previous(j), true) || isTextOperand(next(j), false);
            }
        }
        for (int j : pluses) {
            done[j] = true;
            if (text)
                m_out[j] = QStringLiteral("||");
        }
    }
}

// Oracle takes no AS between a table and its alias.
void SqlConverter::dropTableAliasAs()
{
    // One flag for each open parenthesis, over a bottom one for the statement itself. In FROM
    // (SELECT a AS b FROM t AS u) AS v the AS before b stays, those before u and v go.
    QList<bool> inFrom{false};
    for (int i = 0; i < m_tokens.size(); ++i) {
        const auto &t = m_tokens[i];
        if (t.isSymbol('(')) {
            // A new group starts outside any FROM, so the AS of a CAST(x AS ...) within a FROM
            // clause is kept.
            inFrom << false;
        } else if (t.isSymbol(')')) {
            // The bottom flag is never removed, so last() stays valid even after a ")" that closes
            // nothing.
            if (inFrom.size() > 1)
                inFrom.removeLast();
        } else if (t.isWord("FROM") || t.isWord("JOIN")) {
            inFrom.last() = true;
        } else if (t.isWord("WHERE") || t.isWord("ON") || t.isWord("GROUP") || t.isWord("ORDER") ||
                   t.isWord("HAVING") || t.isWord("UNION") || t.isWord("SELECT")) {
            inFrom.last() = false;
        } else if (t.isWord("AS") && inFrom.last()) {
            m_out[i].clear();
            // The space before AS remains and parts the table from its alias.
            if (i + 1 < m_tokens.size() && m_tokens[i + 1].kind == Kind::Space)
                m_out[i + 1].clear();
        }
    }
}

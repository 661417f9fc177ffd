/*
 * Cuts an SQL text into tokens in one pass from left to right, and reads names, string values and
 * the read-or-write nature of a statement. At each position Tokenize tries strings, quoted names
 * and space first, then numbers and words, and takes a single symbol if none fits. The end found
 * for one token is the start of the next, so no character is lost or read twice. No state is kept
 * between calls.
 */
#include "platform/db/SqlTokenizer.h"

#include <QRegularExpression>

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == '_' || c == '@' || c == '#' || c == '$';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_' || c == '@' || c == '#' || c == '$';
}

// Index after a literal or quoted name that opens at `from` with `close`; a
// doubled closing character stays inside. An unterminated one runs to the end.
qsizetype endOfQuoted(const QString &sql, qsizetype from, QChar close)
{
    // For 'it''s' the pair at 3 and 4 is stepped over and the quote at 6 closes, so the result is
    // 7. The pair must be tested before the return, or the literal would end at 3.
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            if (i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// Blanks and comments that follow each other become one run, so a quote inside a comment opens no
// string. A line comment takes its line break along, and an unclosed block comment runs to the
// end.
qsizetype endOfSpace(const QString &sql, qsizetype i)
{
    while (i < sql.size()) {
        if (sql[i].isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype nl = sql.indexOf('\n', i);
            i = nl < 0 ? sql.size() : nl + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

qsizetype endOfWord(const QString &sql, qsizetype i)
{
    // The caller has already checked the first character, by the stricter rule that bars digits.
    ++i;
    while (i < sql.size() && isWordChar(sql[i]))
        ++i;
    return i;
}

qsizetype endOfNumber(const QString &sql, qsizetype i)
{
    while (i < sql.size() && (sql[i].isDigit() || sql[i] == '.'))
        ++i;
    return i;
}

} // namespace

bool SqlTokenizer::Token::isWord(const char *upper) const
{
    return kind == Kind::Word && text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

namespace {

// Must accept exactly what endOfSpace can step over. If it said yes where endOfSpace stays put,
// Tokenize would get an empty token and never move on.
bool startsSpace(const QString &sql, qsizetype i)
{
    return sql[i].isSpace() || QStringView(sql).mid(i, 2) == QLatin1String("--") ||
           QStringView(sql).mid(i, 2) == QLatin1String("/*");
}

// The kind of the string, quoted name, bracketed name or space that starts
// at i, and where it ends; false for any other token.
bool quotedOrSpace(const QString &sql, qsizetype i, SqlTokenizer::Kind &kind, qsizetype &end)
{
    const QChar c = sql[i];
    if (startsSpace(sql, i)) {
        kind = SqlTokenizer::Kind::Space;
        end = endOfSpace(sql, i);
    } else if (c == '\'') {
        kind = SqlTokenizer::Kind::String;
        end = endOfQuoted(sql, i, '\'');
    } else if (c == '[') {
        kind = SqlTokenizer::Kind::Bracketed;
        end = endOfQuoted(sql, i, ']');
    } else if (c == '"') {
        kind = SqlTokenizer::Kind::Quoted;
        end = endOfQuoted(sql, i, '"');
    } else {
        return false;
    }
    return true;
}

} // namespace

qsizetype SqlTokenizer::EndOfQuotedOrSpace(const QString &sql, qsizetype from)
{
    Kind kind;
    qsizetype end = from;
    // The result is greater than from exactly when something was skipped; a from at or past the
    // end comes back unchanged.
    return from < sql.size() && quotedOrSpace(sql, from, kind, end) ? end : from;
}

QList<SqlTokenizer::Token> SqlTokenizer::Tokenize(const QString &sql)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        Kind kind = Kind::Symbol;
        // Comes first because "-" and "/" would otherwise be taken as symbols. When it returns
        // false, kind and end still hold the one-character symbol set above. So "a<=3.5" gives a,
        // <, = and 3.5, with the operator as two tokens.
        if (quotedOrSpace(sql, i, kind, end)) {
            // kind and end are set
        } else if (c.isDigit()) {
            kind = Kind::Number;
            end = endOfNumber(sql, i);
        } else if (isWordStart(c)) {
            kind = Kind::Word;
            end = endOfWord(sql, i);
        }
        tokens.append({kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

QString SqlTokenizer::NameOf(const Token &token)
{
    if (token.kind == Kind::Bracketed || token.kind == Kind::Quoted) {
        const QChar close = token.kind == Kind::Bracketed ? QChar(']') : QChar('"');
        QString inner = token.text.mid(1);
        // An unterminated name may lack its closing character, so it is removed only if present.
        // The outer pair goes before undoubling: [a]]b] becomes a]b.
        if (inner.endsWith(close))
            inner.chop(1);
        return inner.replace(QString(2, close), QString(close));
    }
    return token.text;
}

// Expects a String token, since the first character is dropped unchecked; 'it''s' gives it's.
QString SqlTokenizer::StringValue(const Token &token)
{
    QString inner = token.text.mid(1);
    if (inner.endsWith('\''))
        inner.chop(1);
    return inner.replace(QLatin1String("''"), QLatin1String("'"));
}

bool SqlTokenizer::Writes(const QString &sql)
{
    static const QRegularExpression firstWord(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    // Leading blanks and parentheses are skipped. If no word follows them, as in an empty text,
    // the capture is empty and the statement counts as writing.
    const QString word = firstWord.match(sql).captured(1).toUpper();
    if (word == QLatin1String("SELECT"))
        return false;
    if (word == QLatin1String("WITH")) {
        // A WITH may lead into a change, so its whole text is searched. The word boundaries keep a
        // column such as UPDATED_AT from matching.
        static const QRegularExpression writing(QStringLiteral("\\b(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        return writing.match(sql).hasMatch();
    }
    return true;
}

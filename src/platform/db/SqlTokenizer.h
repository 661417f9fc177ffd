#pragma once

#include <QList>
#include <QString>

// Splits an SQL statement into tokens so that rewriting never touches the
// inside of a string literal or a quoted name. Joining the texts of all tokens
// gives back the statement unchanged.
class SqlTokenizer {
public:
    enum class Kind {
        Space,     // blanks, line breaks and comments
        Word,      // a keyword or a bare name
        Number,    // 12, 3.5
        String,    // 'text', inner quotes doubled
        Bracketed, // [name]
        Quoted,    // "name"
        Symbol     // any other character: ( ) , . + = < > ...
    };
    struct Token {
        Kind kind;
        QString text;

        bool isWord(const char *upper) const;
        bool isSymbol(QChar c) const { return kind == Kind::Symbol && text.size() == 1 && text[0] == c; }
    };

    static QList<Token> Tokenize(const QString &sql);
    // Where the string, quoted or bracketed name, or the run of blanks and
    // comments that starts at from ends, as Tokenize reads it; from itself
    // when another token starts there.
    static qsizetype EndOfQuotedOrSpace(const QString &sql, qsizetype from);
    // The name inside brackets or double quotes, unescaped; the text for other tokens.
    static QString NameOf(const Token &token);
    // The text inside the quotes of a string token, inner quotes undoubled.
    static QString StringValue(const Token &token);
    // True for a statement that may change the database: anything but a
    // SELECT (or a WITH that only reads).
    static bool Writes(const QString &sql);
};

/*
 * Compares the exact text SqlDialect makes for SQLite, PostgreSQL, Oracle and ODBC, without
 * opening a database. Statements in a bracketed base dialect go through ConvertSql, and the
 * expected string is compared whole, so even a changed space fails. Further tests take the smaller
 * steps by themselves: quoting names, writing date literals, escaping text and turning values into
 * text. Each test makes its own SqlDialect and shares no state with the others, so they can run in
 * any order.
 */
#include "platform/db/DatabaseType.h"
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// One conversion: base is the statement given in, converted the whole text expected for that type.
struct Case {
    long type;
    const char *base;
    const char *converted;
};

const long SQLite = DatabaseType::SQLite;
const long Pg = DatabaseType::PostgreSQL;
const long Ora = DatabaseType::Oracle;
const long Odbc = DatabaseType::Odbc;

} // namespace

TEST(SqlDialectConvert, RewritesEachConstructForItsKind)
{
    // A "+" becomes "||" only in a chain that holds a string literal or a SUBSTRING; [A] + [B] and
    // MAX([ID]) + 1 may be sums and stay. TOP moves to the end of its own SELECT, before a closing
    // parenthesis, an outer ORDER BY or a semicolon. A LIKE with {_} gets a backslash escape, and
    // a backslash already in the pattern is doubled; where the statement names its own ESCAPE
    // character, that one is used. Oracle names are put in upper case, and a table alias loses its
    // AS while a column alias keeps it.
    const Case cases[] = {
        {SQLite, "SELECT [PIN] FROM [dbo].[PARCELS]", "SELECT \"PIN\" FROM \"dbo\".\"PARCELS\""},
        {Pg, "SELECT [a]]b] FROM [t]", "SELECT \"a]b\" FROM \"t\""},
        {Ora, "SELECT [Pin] AS [Key] FROM [dbo].[Parcels]",
         "SELECT \"PIN\" AS \"KEY\" FROM \"DBO\".\"PARCELS\""},
        {Odbc, "SELECT TOP 3 [PIN] FROM [P]", "SELECT TOP 3 [PIN] FROM [P]"},
        {SQLite, "SELECT SUBSTRING([PIN],1,2) FROM [P]", "SELECT SUBSTR(\"PIN\",1,2) FROM \"P\""},
        {SQLite, "SELECT DATALENGTH([PIN]) FROM [P]", "SELECT LENGTH(CAST(\"PIN\" AS BLOB)) FROM \"P\""},
        {Pg, "SELECT DATALENGTH([PIN]) FROM [P]", "SELECT OCTET_LENGTH(\"PIN\") FROM \"P\""},
        {Ora, "SELECT DATALENGTH([PIN]) FROM [P]", "SELECT LENGTHB(\"PIN\") FROM \"P\""},
        {SQLite, "WHERE ISDATE([D]) = 1", "WHERE (CASE WHEN julianday(\"D\") IS NULL THEN 0 ELSE 1 END) = 1"},
        {Ora, "WHERE ISDATE(SUBSTRING([D],1,2)) = 1", "WHERE NVL2(SUBSTR(\"D\",1,2), 1, 0) = 1"},
        {SQLite, "SELECT TOP 5 [A] FROM [T] ORDER BY [A]", "SELECT \"A\" FROM \"T\" ORDER BY \"A\" LIMIT 5"},
        {Pg, "SELECT DISTINCT TOP 1 [A] FROM [T];", "SELECT DISTINCT \"A\" FROM \"T\" LIMIT 1;"},
        {Pg, "SELECT [A] FROM [T] WHERE [A] IN (SELECT TOP 2 [B] FROM [U] ORDER BY [B]) ORDER BY [A]",
         "SELECT \"A\" FROM \"T\" WHERE \"A\" IN (SELECT \"B\" FROM \"U\" ORDER BY \"B\" LIMIT 2) ORDER BY "
         "\"A\""},
        {Ora, "SELECT TOP 5 [A] FROM [T]", "SELECT \"A\" FROM \"T\" FETCH FIRST 5 ROWS ONLY"},
        {SQLite, "SELECT [A] + '-' + [B] AS [K] FROM [T]",
         "SELECT \"A\" || '-' || \"B\" AS \"K\" FROM \"T\""},
        {Pg, "SELECT SUBSTRING([P],1,2) + SUBSTRING([P],3,2) FROM [T]",
         "SELECT SUBSTR(\"P\",1,2) || SUBSTR(\"P\",3,2) FROM \"T\""},
        {SQLite, "SELECT MAX([ID]) + 1, [A] + [B] FROM [T]",
         "SELECT MAX(\"ID\") + 1, \"A\" + \"B\" FROM \"T\""},
        {SQLite, "WHERE [PIN] LIKE 'AB{_}%'", "WHERE \"PIN\" LIKE 'AB\\_%' ESCAPE '\\'"},
        {Odbc, "WHERE [PIN] NOT LIKE 'A\\{_}%'", "WHERE [PIN] NOT LIKE 'A\\\\\\_%' ESCAPE '\\'"},
        {Pg, "WHERE [PIN] LIKE 'A{_}' ESCAPE '!'", "WHERE \"PIN\" LIKE 'A!_' ESCAPE '!'"},
        {Ora, "SELECT [T].[A] FROM [Tasks] AS [T] INNER JOIN [Users] AS [U] ON [T].[U] = [U].[ID]",
         "SELECT \"T\".\"A\" FROM \"TASKS\" \"T\" INNER JOIN \"USERS\" \"U\" ON \"T\".\"U\" = \"U\".\"ID\""},
        // String literals are never touched.
        {Pg, "SELECT '[x] + TOP 3 SUBSTRING( {_}' AS [L], 'it''s' FROM [T]",
         "SELECT '[x] + TOP 3 SUBSTRING( {_}' AS \"L\", 'it''s' FROM \"T\""},
        {SQLite, "SELECT 'a' + [B] FROM [T] WHERE [C] = '2' + '1'",
         "SELECT 'a' || \"B\" FROM \"T\" WHERE \"C\" = '2' || '1'"},
    };
    SqlDialect dialect;
    for (const Case &c : cases)
        EXPECT_EQ(dialect.ConvertSql(c.type, QString::fromUtf8(c.base)).toStdString(), c.converted)
            << "kind " << c.type << ": " << c.base;
}

TEST(SqlDialectConvert, NestedAndRepeatedConstructsStayCheap)
{
    SqlDialect dialect;
    // Each of these once cost a scan of the rest of the statement per
    // function, TOP or "+" chain.
    const QString open = dialect.ConvertSql(SQLite, QString("a(+").repeated(40000));
    // Three characters 40000 times over: with no string in the chain and no parenthesis closed,
    // nothing is to be rewritten and the length stays.
    EXPECT_EQ(open.size(), 120000);
    // Built from the inside out: each of the 3000 rounds adds one SUBSTRING and one "+". The 'x'
    // beside each "+" marks it as joining text, so all 3000 turn into "||".
    QString nested = "[A]";
    for (int i = 0; i < 3000; ++i)
        nested = "SUBSTRING('x' + (" + nested + "),1,2)";
    const QString converted = dialect.ConvertSql(Pg, nested);
    EXPECT_EQ(converted.count("||"), 3000);
    EXPECT_EQ(converted.count("SUBSTR("), 3000);
    // Every SELECT but the first stands inside the parenthesis of the one before. Each limit must
    // land where its own SELECT ends, the outermost at the very end of the text, after the last
    // ")".
    const QString tops = dialect.ConvertSql(SQLite, QString("SELECT TOP 1 [A] FROM (").repeated(5000) +
                                                        QString(")").repeated(5000));
    EXPECT_EQ(tops.count("LIMIT 1"), 5000);
    EXPECT_TRUE(tops.startsWith("SELECT \"A\" FROM (SELECT \"A\""));
    EXPECT_TRUE(tops.endsWith(" LIMIT 1) LIMIT 1")) << tops.right(40).toStdString();
    // A ")" that closes nothing ends the outer scope.
    EXPECT_EQ(dialect.ConvertSql(SQLite, "SELECT TOP 2 [A] FROM [T]) x"),
              "SELECT \"A\" FROM \"T\" LIMIT 2) x");
}

TEST(SqlDialectQuote, QuotesEachPartOfAnOwnerQualifiedName)
{
    SqlDialect d;
    EXPECT_EQ(d.QuoteIdentifier(SQLite, "PARCELS").toStdString(), "\"PARCELS\"");
    EXPECT_EQ(d.QuoteIdentifier(Pg, "gis.Parcels").toStdString(), "\"gis\".\"Parcels\"");
    // Oracle stores unquoted names in upper case, so a quoted name has to be in upper case to find
    // them.
    EXPECT_EQ(d.QuoteIdentifier(Ora, "gis.Parcels").toStdString(), "\"GIS\".\"PARCELS\"");
    EXPECT_EQ(d.QuoteIdentifier(Odbc, "dbo.PARCELS").toStdString(), "[dbo].[PARCELS]");
    // The closing mark within a name is doubled, here the double quote and in the next line the
    // "]"; otherwise the name would end there.
    EXPECT_EQ(d.QuoteIdentifier(Pg, "a\"b").toStdString(), "\"a\"\"b\"");
    EXPECT_EQ(d.QuoteIdentifier(Odbc, "a]b").toStdString(), "[a]]b]");
}

TEST(SqlDialectLiterals, DateLiteralsAreCompleteForEachKind)
{
    SqlDialect d;
    // The last argument asks for the time of day. With it a date alone is taken as midnight, as in
    // the Oracle case below; without it only the date is written. SQLite gets plain quoted text,
    // as it has no date type of its own.
    EXPECT_EQ(d.DateLiteral(SQLite, "2024-01-31 13:45:07", true).toStdString(), "'2024-01-31 13:45:07'");
    EXPECT_EQ(d.DateLiteral(Pg, "1/31/2024 1:45:07 PM", true).toStdString(),
              "TIMESTAMP '2024-01-31 13:45:07'");
    EXPECT_EQ(d.DateLiteral(Pg, "2024-01-31", false).toStdString(), "DATE '2024-01-31'");
    EXPECT_EQ(d.DateLiteral(Ora, "2024-01-31", true).toStdString(),
              "TO_DATE('2024-01-31 00:00:00', 'YYYY-MM-DD HH24:MI:SS')");
    EXPECT_EQ(d.DateLiteral(Odbc, "2024-01-31T08:00:00", true).toStdString(), "{ts '2024-01-31 08:00:00'}");
    // Not a date: still one safe literal, never open SQL.
    EXPECT_EQ(d.DateLiteral(Pg, "x' OR '1'='1", true).toStdString(), "'x'' OR ''1''=''1'");
}

// The stored form is read without the format parser: the same literal as
// the parser gives, and every text that is not a whole valid stored date
// still goes to the parser.
TEST(SqlDialectLiterals, StoredFormDatesGiveTheParsersLiteral)
{
    SqlDialect d;
    // Missing seconds become 00, a fraction is dropped and outer blanks are trimmed. A text that
    // is no real date comes back quoted as it was written, without a time added: 2023-02-29 has no
    // such day, and 24:00:00 and 08:60:00 are no times.
    const QList<std::pair<QString, QString>> cases{
        {"2024-02-29 23:59:59", "'2024-02-29 23:59:59'"},
        {"2024-02-29", "'2024-02-29 00:00:00'"},
        {" 2024-01-31 08:00:00 ", "'2024-01-31 08:00:00'"},
        {"2024-01-31 08:00", "'2024-01-31 08:00:00'"},
        {"2024-01-31 08:00:00.250", "'2024-01-31 08:00:00'"},
        {"2023-02-29 10:00:00", "'2023-02-29 10:00:00'"},
        {"2024-13-01", "'2024-13-01'"},
        {"2024-01-31 24:00:00", "'2024-01-31 24:00:00'"},
        {"2024-01-31 08:60:00", "'2024-01-31 08:60:00'"},
        {"2024-01-3x", "'2024-01-3x'"},
        {"-024-01-31 08:00:00", "'-024-01-31 08:00:00'"},
        {"2024/01/31 08:00:00", "'2024/01/31 08:00:00'"},
        {"0000-01-01 00:00:00", "'0000-01-01 00:00:00'"},
    };
    for (const auto &[text, literal] : cases) {
        // Checks the table itself against Qt's parser, but only for texts in the full form with
        // seconds. "2024-02-29" alone does not parse here, so for it the table's literal is the
        // only measure.
        const QDateTime parsed = QDateTime::fromString(text.trimmed(), "yyyy-MM-dd HH:mm:ss");
        if (parsed.isValid()) {
            EXPECT_EQ(literal, "'" + parsed.toString("yyyy-MM-dd HH:mm:ss") + "'") << qPrintable(text);
        }
        EXPECT_EQ(d.DateLiteral(SQLite, text, true), literal) << qPrintable(text);
    }
    EXPECT_EQ(d.DateLiteral(Pg, "2024-02-29", false), "DATE '2024-02-29'");
}

TEST(SqlDialectLiterals, EscapeTextDoublesQuotesAndDropsNul)
{
    SqlDialect d;
    EXPECT_EQ(d.EscapeText(Pg, "O'Brien's").toStdString(), "O''Brien''s");
    // The NUL is put in as a QChar because a C string would end at it. It is left out, not
    // replaced, so "a" and "b" meet.
    EXPECT_EQ(d.EscapeText(SQLite, QString("a") + QChar(0) + "b").toStdString(), "ab");
}

TEST(SqlDialectValues, NullGivesEmptyTextAndPinsLoseTheirPadding)
{
    SqlDialect d;
    EXPECT_EQ(d.VariantToText(QVariant()).toStdString(), "");
    // A null that has a type must also give empty text, not the "0" its int would convert to.
    EXPECT_EQ(d.VariantToText(QVariant(QMetaType::fromType<int>())).toStdString(), "");
    EXPECT_EQ(d.VariantToText(42).toStdString(), "42");
    EXPECT_EQ(d.VariantToText(2.5).toStdString(), "2.5");
    // A whole number held as a double is written without a decimal part.
    EXPECT_EQ(d.VariantToText(3.0).toStdString(), "3");
    EXPECT_EQ(d.VariantToText(true).toStdString(), "True");
    EXPECT_EQ(d.VariantToText(QDate(2024, 1, 31)).toStdString(), "2024-01-31");
    // Seconds are written even when the time was made without them: 8:05 gives 08:05:00.
    EXPECT_EQ(d.VariantToText(QDateTime(QDate(2024, 1, 31), QTime(8, 5))).toStdString(),
              "2024-01-31 08:05:00");
    EXPECT_EQ(d.PinToText(QVariant()).toStdString(), "");
    // Only the blanks at the end go; the hyphens and leading zero are part of the PIN.
    EXPECT_EQ(d.PinToText(QString("07-12-001   ")).toStdString(), "07-12-001");
    // A PIN may arrive as a double. All twelve digits must come out, where Qt's default of six
    // significant digits would give 1.23457e+11.
    EXPECT_EQ(d.PinToText(123456789012.0).toStdString(), "123456789012");
}

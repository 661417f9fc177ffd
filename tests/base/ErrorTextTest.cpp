/*
 * Pins the exact wording of the program's error messages, then follows an exception on its way to
 * such a message. ErrorText builds the texts from a number, a description, a procedure name and,
 * in some forms, the last SQL statement; the forms that take the program state also print the
 * program's name and version. ProjectSql::WhileReading adds the statement being read to an
 * exception, and ErrorBoundary::Text turns an exception into the Standard text. The first tests
 * compare with literal strings, and later ones build their expected text with ErrorText::Standard,
 * so they depend on those literals being right.
 */
#include "BareProgramState.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "base/state/ProgramState.h"
#include "StdText.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// As a struct it inherits both bases publicly, and each test gets a fresh program state to take
// the name and version from.
struct ErrorTextTest : ::testing::Test, BareProgramState {};

} // namespace

// Without a statement there is no "Last Query" line, and the text still ends in a line break.
TEST_F(ErrorTextTest, StandardWithoutQueryEndsInVersionStopAndLineBreak)
{
    const QString text = ErrorText::Standard(state, 5, "Invalid procedure call or argument",
                                             ErrorText::Kind::Sub, "frmCountyList.Form_Load");
    EXPECT_EQ(s(text),
              "Error: 5\r\n"
              "Description: Invalid procedure call or argument\r\n"
              "An error occurred in the Sub, frmCountyList.Form_Load, of Marrowby Administrator 4.2.\r\n");
}

TEST_F(ErrorTextTest, StandardQueryLineOnlyForAStatementThatIsNotBlank)
{
    // Three spaces count as no statement, so the text ends as if none had been passed.
    const QString blanks = ErrorText::Standard(state, 3021, "No current record", ErrorText::Kind::Function,
                                               "frmStart.LoadSetupTable", "   ");
    EXPECT_TRUE(blanks.endsWith("of Marrowby Administrator 4.2.\r\n"));
    EXPECT_TRUE(blanks.contains("the Function, frmStart.LoadSetupTable"));

    const QString withQuery = ErrorText::Standard(state, 3021, "No current record", ErrorText::Kind::Function,
                                                  "frmStart.LoadSetupTable", " SELECT * FROM Setup");
    // The statement is not trimmed when shown: its leading space follows the one after the colon,
    // hence the two spaces. No line break comes after it.
    EXPECT_TRUE(withQuery.endsWith("4.2.\r\nLast Query:  SELECT * FROM Setup"));
}

// The overload for a ProgramError must give the same text as its number and description passed one
// by one.
TEST_F(ErrorTextTest, StandardFromAProgramError)
{
    const ProgramError error(20001, "You have entered the wrong encryption string");
    EXPECT_EQ(s(ErrorText::Standard(state, error, ErrorText::Kind::Sub, "frmCountyList.Form_Load")),
              s(ErrorText::Standard(state, 20001, "You have entered the wrong encryption string",
                                    ErrorText::Kind::Sub, "frmCountyList.Form_Load")));
}

TEST_F(ErrorTextTest, OneLineForms)
{
    struct Case {
        QString text;
        std::string expected;
    };
    // The forms differ in small ways that are fixed here to the character. With an empty
    // statement, ShortWithQuery and ModuleColon add nothing, but QualifiedWithQuery and
    // ModuleWithQuery still end in a line break, and with a statement they put a blank line before
    // it. "Error" has a colon in some forms only, "Occurred" is capitalized in the Module forms,
    // and PlugIn has a space before its stop.
    const Case cases[] = {
        {ErrorText::Short(state, 91, "Object variable not set", "frmCountyList.cmdOK_Click"),
         "Error: 91 Object variable not set occurred in Marrowby Administrator 4.2 "
         "frmCountyList.cmdOK_Click."},
        {ErrorText::ShortWithQuery(state, 91, "D", "frmStart.DeletePin", ""),
         "Error: 91 D occurred in Marrowby Administrator 4.2 frmStart.DeletePin."},
        {ErrorText::ShortWithQuery(state, 91, "D", "frmStart.DeletePin", "DELETE FROM X"),
         "Error: 91 D occurred in Marrowby Administrator 4.2 frmStart.DeletePin.\r\nLast Query: DELETE FROM "
         "X"},
        {ErrorText::Qualified(52, "Bad file name", "modUtilities.ConvertToUNC"),
         "Error: 52 Bad file name occurred in MarrowbyAdmin.modUtilities.ConvertToUNC."},
        {ErrorText::QualifiedWithQuery(7, "D", "modUtilities.IsPivotParcel", ""),
         "Error: 7 D occurred in MarrowbyAdmin.modUtilities.IsPivotParcel.\r\n"},
        {ErrorText::QualifiedWithQuery(7, "D", "modUtilities.IsPivotParcel", "SELECT 1"),
         "Error: 7 D occurred in MarrowbyAdmin.modUtilities.IsPivotParcel.\r\n\r\nLast Query: SELECT 1"},
        {ErrorText::Module(13, "Type mismatch", "modGlobals:SaveRegSettings"),
         "Error 13 Type mismatch Occurred in modGlobals:SaveRegSettings."},
        {ErrorText::ModuleWithQuery(13, "D", "modUtilities:GetLinkTransID", ""),
         "Error 13 D Occurred in modUtilities:GetLinkTransID.\r\n"},
        {ErrorText::ModuleWithQuery(13, "D", "modUtilities:GetLinkTransID", "SELECT 2"),
         "Error 13 D Occurred in modUtilities:GetLinkTransID.\r\n\r\nLast Query: SELECT 2"},
        {ErrorText::ModuleColon(13, "D", "frmstart:ctUpdateTaskRecord", ""),
         "Error: 13 D Occurred in frmstart:ctUpdateTaskRecord."},
        {ErrorText::ModuleColon(13, "D", "frmstart:ctUpdateTaskRecord", "UPDATE T"),
         "Error: 13 D Occurred in frmstart:ctUpdateTaskRecord.\r\nLast Query: UPDATE T"},
        {ErrorText::PlugIn(10003, "No vendor", "clsVendorPlugIn.initVendor"),
         "Error '10003 No vendor' occurred in clsVendorPlugIn.initVendor ."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(s(c.text), c.expected);
}

TEST_F(ErrorTextTest, ALongStatementShowsItsHeadAndADescriptionIsNeverEmpty)
{
    // The 32767 marks and 32766 commas, with 40 characters before them and the bracket after, make
    // 65574 characters, the number the shortened text must give.
    const QString statement =
        "SELECT * FROM [PARCELS] WHERE [PIN] IN (" + QStringList(32767, "?").join(',') + ")";
    const QString head = statement.left(ErrorText::HeadLength) + "... (" + QString::number(statement.size()) +
                         " characters in all)";
    EXPECT_EQ(ErrorText::Head(statement), head);
    // A statement of exactly HeadLength characters comes back unchanged; the cut and the count
    // start one character later.
    EXPECT_EQ(ErrorText::Head(statement.left(ErrorText::HeadLength)), statement.left(ErrorText::HeadLength));
    // A character of two units at the cut is kept whole or left out whole.
    const QString wide =
        QString(ErrorText::HeadLength - 1, 'x') + QString::fromUtf8("\xF0\x9F\x8C\xB2") + "y";
    // The wide character fills the units HeadLength - 1 and HeadLength, counted from 0. A cut
    // after HeadLength units would keep half of it, so the head ends one unit sooner.
    EXPECT_TRUE(ErrorText::Head(wide).startsWith(QString(ErrorText::HeadLength - 1, 'x') + "... ("));
    // Each form that takes a statement must shorten it in the same way.
    const QString texts[] = {
        ErrorText::Standard(state, 1, "too many SQL variables", ErrorText::Kind::Sub, "frmStart.ImportTask",
                            statement),
        ErrorText::ShortWithQuery(state, 1, "D", "frmStart.DeletePin", statement),
        ErrorText::QualifiedWithQuery(1, "D", "modUtilities.IsPivotParcel", statement),
        ErrorText::ModuleWithQuery(1, "D", "modUtilities:GetLinkTransID", statement),
        ErrorText::ModuleColon(1, "D", "frmstart:ctUpdateTaskRecord", statement),
    };
    for (const QString &text : texts) {
        EXPECT_TRUE(text.endsWith("Last Query: " + head)) << s(text.left(200));
        // The 200 characters leave room for the message around the head and for the note of the
        // full length.
        EXPECT_LT(text.size(), ErrorText::HeadLength + 200);
    }

    // A null description and one of white space alone are both replaced by "Unknown error"; the
    // number is kept, with its sign.
    for (const QString &nothing : {QString(), QString(" \r\n")}) {
        EXPECT_EQ(s(ErrorText::Standard(state, -2147467259, nothing, ErrorText::Kind::Sub, "frmStart.Proc")),
                  "Error: -2147467259\r\nDescription: Unknown error\r\nAn error occurred in the Sub, "
                  "frmStart.Proc, "
                  "of Marrowby Administrator 4.2.\r\n");
        EXPECT_EQ(
            s(ErrorText::Short(state, 91, nothing, "frmCountyList.cmdOK_Click")),
            "Error: 91 Unknown error occurred in Marrowby Administrator 4.2 frmCountyList.cmdOK_Click.");
        EXPECT_EQ(s(ErrorText::PlugIn(3, nothing, "clsVendorPlugIn.initVendor")),
                  "Error '3 Unknown error' occurred in clsVendorPlugIn.initVendor .");
    }
}

TEST_F(ErrorTextTest, TheBoundaryShowsTheFailedStatementOfADatabaseErrorElseTheProcedures)
{
    // The lambda passes a plain std::exception reference, so ErrorBoundary::Text has to find out
    // the real type at run time. "SELECT 1" is the procedure's own last statement.
    const auto text = [this](const std::exception &e) {
        return s(ErrorBoundary::Text(state, e, ErrorText::Kind::Sub, "frmStart.Proc", "SELECT 1"));
    };
    // The statement carried by the error wins over the procedure's, since it is the one that
    // failed.
    EXPECT_EQ(text(DatabaseError(19, "constraint failed", "INSERT INTO T")),
              s(ErrorText::Standard(state, 19, "constraint failed", ErrorText::Kind::Sub, "frmStart.Proc",
                                    "INSERT INTO T")));
    // A DatabaseError without a statement falls back to the procedure's.
    EXPECT_EQ(text(DatabaseError(19, "constraint failed")),
              s(ErrorText::Standard(state, 19, "constraint failed", ErrorText::Kind::Sub, "frmStart.Proc",
                                    "SELECT 1")));
    EXPECT_EQ(text(ProgramError(5, "Invalid procedure call or argument")),
              s(ErrorText::Standard(state, 5, "Invalid procedure call or argument", ErrorText::Kind::Sub,
                                    "frmStart.Proc", "SELECT 1")));
    // An exception of no type of the program's has no number, so 0 is shown with what() as the
    // description.
    EXPECT_EQ(
        text(std::runtime_error("out of range")),
        s(ErrorText::Standard(state, 0, "out of range", ErrorText::Kind::Sub, "frmStart.Proc", "SELECT 1")));
}

TEST_F(ErrorTextTest, AnErrorWhileReadingRowsCarriesTheirStatement)
{
    // Gives number, description and statement joined by bars. Only a DatabaseError is caught, so a
    // ProgramError or std::out_of_range that came through WhileReading unchanged would escape and
    // fail the test.
    const auto failing = [](const std::function<void()> &raise) -> std::string {
        try {
            ProjectSql::WhileReading("SELECT * FROM [T]", raise);
        } catch (const DatabaseError &e) {
            return std::to_string(e.Number()) + "|" + s(e.Description()) + "|" + s(e.LastQuery());
        }
        return "no DatabaseError";
    };
    struct Case {
        const char *what;
        // Each lambda has a type of its own; std::function lets them share one table.
        std::function<void()> raise;
        std::string expected;
    };
    // A statement is filled in only where the error has none: the failed UPDATE keeps its own.
    // std::out_of_range gets the number 9.
    const Case cases[] = {
        {"a program error", [] { throw ProgramError(94, "Invalid use of Null"); },
         "94|Invalid use of Null|SELECT * FROM [T]"},
        {"a database error without a statement", [] { throw DatabaseError(3265, "Item cannot be found"); },
         "3265|Item cannot be found|SELECT * FROM [T]"},
        {"a database error of another statement", [] { throw DatabaseError(19, "failed", "UPDATE [U]"); },
         "19|failed|UPDATE [U]"},
        {"an index out of range", [] { throw std::out_of_range("Subscript out of range"); },
         "9|Subscript out of range|SELECT * FROM [T]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failing(c.raise), c.expected) << c.what;
    // Without an exception, the callable's result is handed back to the caller.
    EXPECT_EQ(ProjectSql::WhileReading("SELECT 1", [] { return 7; }), 7);
    // The boundary shows it as it shows a failed statement.
    try {
        ProjectSql::WhileReading("SELECT * FROM [T]", [] { throw ProgramError(94, "Invalid use of Null"); });
    } catch (const std::exception &e) {
        // No statement is passed to the boundary here, so the one in the expected text can only
        // come from the exception.
        EXPECT_EQ(s(ErrorBoundary::Text(state, e, ErrorText::Kind::Sub, "frmStart.Proc")),
                  s(ErrorText::Standard(state, 94, "Invalid use of Null", ErrorText::Kind::Sub,
                                        "frmStart.Proc", "SELECT * FROM [T]")));
    }
}

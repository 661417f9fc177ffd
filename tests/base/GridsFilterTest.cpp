/*
 * Checks how GridsFilter::BuildGridsFilter turns the texts typed for named columns into one filter
 * expression on a GridFilterProxy. The tests hand it column and text pairs, then look at its
 * return value, at the expression and rows of the proxy, and at the messages the prompter of the
 * state was given. A Fixture supplies that state and a proxy over four made-up parcels; the last
 * test puts SQLite query rows under the proxy instead. Two tests change the application's default
 * locale and put it back when they end.
 */
#include "platform/db/AdoType.h"
#include "BareProgramState.h"
#include "base/grid/GridFilterProxy.h"
#include "base/grid/GridRowFilter.h"
#include "base/grid/GridsFilter.h"
#include "base/state/ProgramState.h"
#include "platform/system/ProgramError.h"
#include "StdText.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

// Columns: PIN (text), ACRES (number), ACTIVEDATE (date), SUBNAME (text).
QStandardItemModel *parcels(QObject *parent)
{
    auto *model = new QStandardItemModel(0, 4, parent);
    model->setHorizontalHeaderLabels({"PIN", "ACRES", "ACTIVEDATE", "SUBNAME"});
    // A QStandardItemModel has no column types of its own, so the header carries them. PIN and
    // SUBNAME get none and are filtered as text, with LIKE.
    model->setHeaderData(1, Qt::Horizontal, AdoType::Double, GridFilterProxy::AdoTypeRole);
    model->setHeaderData(2, Qt::Horizontal, AdoType::DBTimeStamp, GridFilterProxy::AdoTypeRole);
    // Two parcels share 5 acres and the date 5 January 2024, so a filter on either column must
    // keep both. The names hold an apostrophe, a percent sign, an underscore and asterisks for the
    // cases that type these characters.
    const struct {
        const char *pin;
        double acres;
        QDate date;
        const char *name;
    } rows[] = {
        {"0102001001000", 5, {2024, 1, 5}, "O'Brien Acres"},
        {"0102001002000", 5.5, {2024, 1, 6}, "100% Lakeside"},
        {"0102002001000", 1.234, {2023, 7, 1}, "MARROW_CREEK"},
        {"0103001001000", 5, {2024, 1, 5}, "Marrow Creek *East*"},
    };
    for (const auto &r : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : {QVariant(r.pin), QVariant(r.acres), QVariant(r.date), QVariant(r.name)}) {
            auto *item = new QStandardItem;
            // QStandardItem keeps the edit and display roles as one value, so shownPins() can read
            // it back through data() without naming a role. The variant keeps the double and the
            // QDate as such, not as text.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}

// Names the rows the proxy lets through, in its order, by the last five digits of the PIN. Three
// of the four parcels end in 01000, so an expected list fixes the number of rows but not which of
// those three they are.
QStringList shownPins(const GridFilterProxy &proxy)
{
    QStringList pins;
    for (int r = 0; r < proxy.rowCount(); ++r)
        pins << proxy.index(r, 0).data().toString().right(5);
    return pins;
}

// Members are destroyed in reverse order: the tester, then the proxy, then the owner with the
// model it holds. Keep this order, so that the proxy never outlives its source model.
struct Fixture : BareProgramState {
    QObject owner;
    GridFilterProxy proxy;
    // Checks the proxy's answers after every change of its rows.
    QAbstractItemModelTester tester{&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // The tester already exists when this body runs, so it also follows the change of source
    // model.
    Fixture() { proxy.setSourceModel(parcels(&owner)); }
};

} // namespace

TEST(GridsFilter, FiltersRowsByWhatWasTyped)
{
    struct Case {
        const char *pin, *acres, *date, *name;
        const char *expression;
        QStringList shown;
    };
    const QStringList all = {"01000", "02000", "01000", "01000"};
    // The expression keeps the text as typed, so " 5" leaves two spaces after the equals sign. The
    // rows show that LIKE ignores case and takes wildcards literally: as a wildcard, the
    // underscore of "W_C" would also match "Marrow Creek", and "%" alone would match all four
    // names.
    const Case cases[] = {
        {"", "", "", "", "", all},
        {"  ", " ", "", "", "", all}, // blanks only are ignored
        {"0102", "", "", "", "[PIN] LIKE '*0102*'", {"01000", "02000", "01000"}},
        {"", " 5", "", "", "[ACRES] =  5", {"01000", "01000"}},
        {"", "5.5", "", "", "[ACRES] = 5.5", {"02000"}},
        {"", "", "2024-01-05", "", "[ACTIVEDATE] = #2024-01-05#", {"01000", "01000"}},
        {"", "", "1/6/2024", "", "[ACTIVEDATE] = #1/6/2024#", {"02000"}},
        {"", "", "no date", "", "", all}, // a text that is no date adds nothing
        {"0102", "5", "", "", "[PIN] LIKE '*0102*' AND [ACRES] = 5", {"01000"}},
        {"", "", "", "marrow", "[SUBNAME] LIKE '*marrow*'", {"01000", "01000"}},
        // Apostrophes and wildcard characters mean themselves.
        {"", "", "", "O'Brien", "[SUBNAME] LIKE '*O'Brien*'", {"01000"}},
        {"", "", "", "100%", "[SUBNAME] LIKE '*100%*'", {"02000"}},
        {"", "", "", "%", "[SUBNAME] LIKE '*%*'", {"02000"}},
        {"", "", "", "W_C", "[SUBNAME] LIKE '*W_C*'", {"01000"}},
        {"", "", "", "*East", "[SUBNAME] LIKE '**East*'", {"01000"}},
        {"", "", "", "Marrow*", "[SUBNAME] LIKE '*Marrow**'", QStringList()},
        {"", "", "", " Creek", "[SUBNAME] LIKE '* Creek*'", {"01000"}}, // not trimmed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pin) + "|" + c.acres + "|" + c.date + "|" + c.name);
        Fixture f;
        // PICTURE is no column of the model, but its empty text is passed over before that
        // matters. With a text in it the same column is an error, as a later test shows.
        EXPECT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy,
                                                  {{"PIN", c.pin},
                                                   {"ACRES", c.acres},
                                                   {"ACTIVEDATE", c.date},
                                                   {"SUBNAME", c.name},
                                                   {"PICTURE", ""}}));
        EXPECT_EQ(s(f.proxy.RowFilter().Expression()), c.expression);
        EXPECT_EQ(shownPins(f.proxy), c.shown);
        // A text that is no date is dropped without a message, whereas letters in a number column
        // are reported.
        EXPECT_TRUE(f.prompter.shown().isEmpty());
    }
}

TEST(GridsFilter, ClausesFollowTheColumnCollectionOrder)
{
    Fixture f;
    // The model has PIN before ACRES; the list given here has them the other way round, and the
    // clauses must follow the list.
    ASSERT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"ACRES", "5"}, {"PIN", "01"}}));
    EXPECT_EQ(s(f.proxy.RowFilter().Expression()), "[ACRES] = 5 AND [PIN] LIKE '*01*'");
}

TEST(GridsFilter, ReportsErrorsAndKeepsTheFormerFilter)
{
    Fixture f;
    // Only the fourth parcel has 0103 in its PIN. The single row is the mark of the former filter:
    // a filter lost on an error would show four rows.
    ASSERT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"PIN", "0103"}}));
    ASSERT_EQ(f.proxy.rowCount(), 1);

    struct Case {
        QList<GridsFilter::Column> columns;
        const char *number;
    };
    const Case cases[] = {
        {{{"PICTURE", "x"}}, "3265"},  // the rows have no such field
        {{{"ACRES", "five"}}, "3001"}, // letters in a number column
    };
    for (const Case &c : cases) {
        // Both cases share one fixture, so the messages of the case before must go for the count
        // of one to hold.
        f.prompter.clear();
        EXPECT_FALSE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, c.columns));
        ASSERT_EQ(f.prompter.shown().size(), 1);
        const QString text = f.prompter.shown().first().text;
        EXPECT_TRUE(text.startsWith(QString("Error: ") + c.number)) << s(text);
        EXPECT_TRUE(text.contains("An error occurred in the Function, frmStart.BuildGridsFilter, of "))
            << s(text);
        EXPECT_EQ(f.proxy.rowCount(), 1);
    }
}

// The grid shows its numbers in the program's own form (a point before the
// decimals, no thousands separator) whatever the clerk's locale, and a number
// typed in its filter row is read in that form alone.
TEST(GridsFilter, ANumberIsReadInTheFormTheGridShowsInEveryLocale)
{
    const QLocale before;
    // A guard rather than a last statement, because a failing ASSERT returns from the test early
    // and the locale would stay changed for the tests after it.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    for (const char *locale : {"C", "en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(locale));
        Fixture f;
        // The value tells the forms apart: by German rules the point groups thousands, so 1.234
        // would be read as 1234 and no parcel would be found.
        ASSERT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"ACRES", "1.234"}}));
        ASSERT_EQ(f.proxy.rowCount(), 1);
        EXPECT_EQ(s(f.proxy.index(0, 0).data().toString()), "0102002001000");
        // Another form is refused with a word, never read as another number.
        for (const QString &other : {QString("1,234"), QString("1.234,0"), QString::fromUtf8("1\u202f234")}) {
            SCOPED_TRACE(s(other));
            f.prompter.clear();
            // By their own locales' rules these texts are numbers: "1,234" is 1234 in en_US but
            // 1.234 in de_DE, and the narrow no-break space groups thousands in French.
            EXPECT_FALSE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"ACRES", other}}));
            ASSERT_EQ(f.prompter.shown().size(), 1);
            EXPECT_TRUE(f.prompter.shown().first().text.startsWith("Error: 3001"))
                << s(f.prompter.shown().first().text);
            EXPECT_EQ(s(f.proxy.RowFilter().Expression()), "[ACRES] = 1.234");
        }
    }
}

// A date filter is read as the program reads every date a clerk types: a
// two-digit year in this century up to 2049, in the clerk's locale.
TEST(GridsFilter, ADateIsReadAsTheProgramReadsDates)
{
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    // A wrong reading shows as an empty list, since no parcel is dated 1 June 2024, 1 May 2024 or
    // in 1924. 30 February is no date, so it adds no clause and all four rows stay.
    const struct {
        const char *locale, *typed;
        QStringList shown;
    } cases[] = {
        {"de_DE", "05.01.24", {"01000", "01000"}},
        {"de_DE", "06.01.2024", {"02000"}},
        {"en_US", "1/5/24", {"01000", "01000"}},
        {"en_US", "1/6/2024", {"02000"}},
        {"C", "01/06/2024", {"02000"}},
        {"C", "2024-01-05", {"01000", "01000"}},
        {"C", "02/30/2024", {"01000", "02000", "01000", "01000"}},
        // A slashed date is read day first where the locale writes the day
        // first, as its grids show dates: 6 January, never 1 June.
        {"fr_FR", "06/01/2024", {"02000"}},
        {"fr_FR", "05/01/2024 00:00:00", {"01000", "01000"}},
        {"en_GB", "05/01/2024", {"01000", "01000"}},
        {"es_ES", "6/1/2024", {"02000"}},
        {"de_DE", "06/01/2024", {"02000"}},
        {"fr_FR", "2024-01-06", {"02000"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(c.locale));
        Fixture f;
        EXPECT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"ACTIVEDATE", c.typed}}));
        EXPECT_EQ(shownPins(f.proxy), c.shown);
    }
}

TEST(GridsFilter, NeedsBoundRows)
{
    Fixture f;
    // A missing proxy and a proxy without a source model both give false and no message, unlike a
    // typing error, which gives false with one.
    EXPECT_FALSE(GridsFilter::BuildGridsFilter(f.state, nullptr, {{"PIN", "1"}}));
    GridFilterProxy unbound;
    EXPECT_FALSE(GridsFilter::BuildGridsFilter(f.state, &unbound, {{"PIN", "1"}}));
    EXPECT_TRUE(f.prompter.shown().isEmpty());
}

TEST(GridsFilter, TakesFieldKindsFromQueryRows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "gridsfilter");
    {
        db.setDatabaseName(":memory:");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE P (PIN VARCHAR(13), ACRES DOUBLE, NOTE VARCHAR(20))"));
        ASSERT_TRUE(
            q.exec("INSERT INTO P VALUES ('0102001001000', 5, 'lot 5'), ('0102001002000', 15, 'it''s 15'),"
                   " ('0102001003000', NULL, NULL)"));
        QSqlQueryModel model;
        // Nothing sets AdoTypeRole here as parcels() does, yet ACRES must still be compared as a
        // number and NOTE as text.
        model.setQuery("SELECT PIN, ACRES, NOTE FROM P", db);
        Fixture f;
        f.proxy.setSourceModel(&model);
        // Equality leaves out the row with 15, which a text match on 5 would keep, and the row
        // whose ACRES is NULL.
        ASSERT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"ACRES", "5"}}));
        EXPECT_EQ(s(f.proxy.RowFilter().Expression()), "[ACRES] = 5");
        EXPECT_EQ(shownPins(f.proxy), QStringList({"01000"}));
        // Each call replaces the filter before it: were ACRES = 5 still in force, the row found
        // here, with 15 acres, would be hidden.
        ASSERT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"NOTE", "'s 1"}}));
        EXPECT_EQ(shownPins(f.proxy), QStringList({"02000"}));
        EXPECT_FALSE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"ACRES", "x"}}));
        f.proxy.setSourceModel(nullptr);
    }
    {
        // A binary column takes no filter: the refusal goes to the caller
        // unreported, and the former filter stays.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE S (PIN VARCHAR(13), SKETCH BLOB)"));
        ASSERT_TRUE(q.exec("INSERT INTO S VALUES ('0102001001000', X'00FF'), ('0102001002000', NULL)"));
        QSqlQueryModel model;
        model.setQuery("SELECT PIN, SKETCH FROM S", db);
        Fixture f;
        f.proxy.setSourceModel(&model);
        ASSERT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"PIN", "2001"}}));
        try {
            GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"PIN", "2001"}, {"SKETCH", "FF"}});
            ADD_FAILURE() << "a filter on the binary column was taken";
        } catch (const ProgramError &e) {
            EXPECT_EQ(e.Number(), ErrorNumber::FilterRefused);
        }
        EXPECT_TRUE(f.prompter.shown().isEmpty());
        EXPECT_EQ(s(f.proxy.RowFilter().Expression()), "[PIN] LIKE '*2001*'");
        // Blank text is ignored on a binary column too, so this call succeeds where the one with
        // FF was refused.
        ASSERT_TRUE(GridsFilter::BuildGridsFilter(f.state, &f.proxy, {{"PIN", "2001"}, {"SKETCH", "  "}}));
        f.proxy.setSourceModel(nullptr);
    }
    db.close();
    // Qt wants no handle or query left on a connection when it is removed. The blocks above have
    // ended the queries and models, and this assignment lets go of the last handle.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("gridsfilter");
}

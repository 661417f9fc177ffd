// The parcel search on the sample project: matches by one field in the whole
// county or under a folder; values that do not fit their field get a clear
// answer and never reach the database as broken statements.

#include "HangGuard.h"
#include "SampleStateTest.h"

#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/db/SqlDialect.h"
#include "parcels/ParcelSearch.h"
#include "parcels/frmSQLSelect.h"

#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>

#include <QSqlQuery>
#include <QTest>

namespace {

// Runs parcel searches against the sample project and checks which PINs come back, which messages
// the clerk sees and what text is kept for the next search. Most tests go through search(), which
// builds a request, runs it and gathers the PINs in the callback that stands in for the grid. That
// callback also stores the SQL in lastSql, so a test can tell whether rows were handed over. The
// dialog tests give frmSQLSelect a similar callback and work its boxes and buttons, with
// state.lastParcelSearch carrying values from one search to the next dialog.
class ParcelSearchSample : public SampleStateTest {
protected:
    // The PINs the search hands to the grid; empty when it handed nothing.
    QStringList search(const QString &column, const QStringList &values, const QString &folder = QString())
    {
        QStringList pins;
        // The callback captures local variables by reference and pins is returned right after Run,
        // so the rows must be read inside the callback.
        ParcelSearch finder(state, [&](QSqlQuery &rows, const QString &sql) {
            lastSql = sql;
            while (rows.next())
                pins << state.sqlDialect->PinToText(rows.value(state.colPin));
        });
        ParcelSearch::Request request;
        // The request holds a plain pointer, so the field definition must stay alive until Run
        // returns.
        request.field = state.parcelFields->ItemByName(column).get();
        request.values = values;
        // Leaving out the folder, or passing an empty one, searches the whole county.
        request.wholeCounty = folder.isEmpty();
        request.folderPrefix = folder;
        finder.Run(request);
        return pins;
    }

    // Set only when rows are handed over, and kept until a test clears it or another search hands
    // over rows.
    QString lastSql;
};

} // namespace

TEST_P(ParcelSearchSample, FindsTextValuesExactlyOrByPatternInTheCountyOrAFolder)
{
    // The empty middle value is skipped: it adds no match and leaves no gap between the commas of
    // the remembered search.
    const QStringList exact = search("PIN", {"0104001001000", "", "0104001002000"});
    EXPECT_EQ(exact, (QStringList{"0104001001000", "0104001002000"}));
    EXPECT_EQ(state.lastParcelSearch, "PIN,0104001001000,0104001002000");

    const QStringList county = search("PIN", {"%001000"});
    const QStringList folder = search("PIN", {"%001000"}, "0104");
    // An empty result would let the size comparison and the loop below pass without checking a
    // single PIN.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_LT(folder.size(), county.size());
    for (const QString &pin : folder)
        EXPECT_TRUE(pin.startsWith("0104") && pin.endsWith("001000")) << qPrintable(pin);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(ParcelSearchSample, QuotesInATextValueAreSearchedAsText)
{
    // The doubled quotes are SQL escaping; the stored name is O'Brien's Addition, with single
    // ones.
    QSqlQuery(sample->Database())
        .exec("UPDATE " + table("PARCELS") +
              " SET \"SUBNAME\"='O''Brien''s Addition' WHERE \"PIN\"='0104001001000'");
    EXPECT_EQ(search("SUBNAME", {"O'Brien's Addition"}), QStringList{"0104001001000"});
    // The percent signs make this a pattern search, so the quote must stay text on that path as
    // well as in the exact match above.
    EXPECT_EQ(search("SUBNAME", {"%'; DROP TABLE x; --%"}), QStringList{});
    EXPECT_EQ(prompter.texts(), QStringList{"No parcel records were found."});
}

TEST_P(ParcelSearchSample, ValuesThatDoNotFitTheirFieldGetAnAnswerAndNoStatement)
{
    struct Case {
        const char *column;
        QString value;
        QString message;
    };
    // The cases include text that starts with digits and forms that some number parsers accept,
    // such as inf and 0x1F. The messages name the field by its caption, not its column. A date
    // field is refused as a whole, so its message does not quote the value.
    const Case cases[] = {
        {"TOTACRES", "12abc", "\"12abc\" is not a number. Acres can only be searched by numbers."},
        {"ID", "1 OR 1=1", "\"1 OR 1=1\" is not a number. Parcel ID can only be searched by numbers."},
        {"TOTACRES", "inf", "\"inf\" is not a number. Acres can only be searched by numbers."},
        {"TOTACRES", "0x1F", "\"0x1F\" is not a number. Acres can only be searched by numbers."},
        {"ACTDATE", "2020-01-01", "Active Date cannot be searched. Please choose a number or text field."},
    };
    for (const Case &c : cases) {
        // Prompts pile up and lastSql outlives a search, so both are emptied to judge each case
        // alone.
        prompter.clear();
        lastSql.clear();
        EXPECT_TRUE(search(c.column, {c.value}).isEmpty()) << c.column;
        EXPECT_EQ(prompter.texts(), QStringList{c.message}) << c.column;
        EXPECT_TRUE(lastSql.isEmpty());
    }
}

TEST_P(ParcelSearchSample, PercentInANumberIsDroppedAndNoMatchKeepsTheGrid)
{
    const long id = sample->ParcelId("0104001002000");
    // With an ID of 17, the value "17%" must find parcel 17 alone and not 170 as well.
    EXPECT_EQ(search("ID", {QString::number(id) + "%"}), QStringList{"0104001002000"});
    EXPECT_TRUE(search("ID", {"999999"}).isEmpty());
    EXPECT_EQ(prompter.texts(), QStringList{"No parcel records were found."});
}

TEST_P(ParcelSearchSample, ADecimalIsSearchedAsTyped)
{
    // A decimal column holds the value exactly: the number must not come
    // back from a binary double as 6.7709999999999999.
    const QStringList found = search("TOTACRES", {"6.771"});
    EXPECT_TRUE(found.contains("0104001001000")) << qPrintable(lastSql);
    // The closing bracket fixes where the number ends: 6.7710000000000001 would not match.
    EXPECT_TRUE(lastSql.contains("= 6.771)")) << qPrintable(lastSql);
}

TEST_P(ParcelSearchSample, TheDialogOffersTheLastSearchAndSearchesOnOk)
{
    // The remembered text is the column name followed by the values: SUBNAME selects the
    // Subdivision caption and the two names fill boxes 0 and 1.
    state.lastParcelSearch = "SUBNAME,ASPEN HEIGHTS,O'Brien";
    // In a case-sensitive order this lower-case caption would come after the capitalised ones,
    // which the sorting check below would catch.
    state.parcelFields->ItemByName("TOTACRES")->setCaption("acres in total");
    QStringList pins;
    QString folder = "0104";
    frmSQLSelect dialog(
        state,
        [&](QSqlQuery &rows, const QString &) {
            while (rows.next())
                pins << state.sqlDialect->PinToText(rows.value(state.colPin));
        },
        [&] { return folder; });
    EXPECT_EQ(dialog.windowTitle(), "Select Records");
    dialog.show();
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog's border is fixed";
    EXPECT_EQ(dialog.cboFields()->currentText(), "Subdivision");
    EXPECT_EQ(dialog.txtSQL(0)->text(), "ASPEN HEIGHTS");
    EXPECT_EQ(dialog.txtSQL(1)->text(), "O'Brien");
    EXPECT_EQ(dialog.txtSQL(2)->text(), "");
    EXPECT_TRUE(dialog.chkWholeCounty()->isChecked());
    EXPECT_TRUE(dialog.cmdOK()->isEnabled());
    // Sorted as read: letter case does not put a caption after the others.
    for (int i = 1; i < dialog.cboFields()->count(); ++i)
        EXPECT_LE(
            dialog.cboFields()->itemText(i - 1).compare(dialog.cboFields()->itemText(i), Qt::CaseInsensitive),
            0)
            << qPrintable(dialog.cboFields()->itemText(i));
    // The list opens wide enough for its longest caption.
    const QFontMetrics metrics(dialog.cboFields()->font());
    int widest = 0;
    for (int i = 0; i < dialog.cboFields()->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(dialog.cboFields()->itemText(i)));
    // Twice the box width is enough: for a box of 100 pixels and a caption of 300, the list must
    // be at least 200 wide.
    EXPECT_GE(dialog.cboFields()->view()->minimumWidth(), qMin(widest, 2 * dialog.cboFields()->width()));

    // Values in boxes 0 and 2 only come back in boxes 0 and 1.
    dialog.txtSQL(1)->clear();
    dialog.txtSQL(2)->setText("NO SUCH SUBDIVISION");
    // With the box unchecked, the search is limited to the folder the third constructor argument
    // returns, here 0104.
    dialog.chkWholeCounty()->setChecked(false);
    dialog.cmdOK()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.lastParcelSearch, "SUBNAME,ASPEN HEIGHTS,NO SUCH SUBDIVISION");
    ASSERT_FALSE(pins.isEmpty());
    for (const QString &pin : pins)
        EXPECT_TRUE(pin.startsWith("0104")) << qPrintable(pin);

    // Empty callbacks will do here, because this dialog is only read and never searches.
    frmSQLSelect again(state, {}, {});
    EXPECT_EQ(again.txtSQL(1)->text(), "NO SUCH SUBDIVISION");
    for (int i = 0; i < frmSQLSelect::ValueBoxes; ++i)
        again.txtSQL(i)->clear();
    EXPECT_FALSE(again.cmdOK()->isEnabled());
}

TEST_P(ParcelSearchSample, TheNextNumberTypedReplacesTheLastSearch)
{
    search("PIN", {"0104001001000"});
    QStringList pins;
    frmSQLSelect dialog(state,
                        [&](QSqlQuery &rows, const QString &) {
                            while (rows.next())
                                pins << state.sqlDialect->PinToText(rows.value(state.colPin));
                        },
                        {});
    dialog.show();
    // Key clicks go to the focus widget, which needs an active window, so the test stops here if
    // the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
    ASSERT_EQ(QApplication::focusWidget(), dialog.txtSQL(0));
    // The box opens with the last PIN in it. Typing must replace that text, or the two numbers
    // would run together.
    QTest::keyClicks(QApplication::focusWidget(), "0104001002000");
    EXPECT_EQ(dialog.txtSQL(0)->text(), "0104001002000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(pins, QStringList{"0104001002000"});
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ParcelSearchSample,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL));

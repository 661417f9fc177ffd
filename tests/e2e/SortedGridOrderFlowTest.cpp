// The parcel grid sorted by a heading click on a column that many parcels
// share, through the main window on SQLite and PostgreSQL: the parcels of
// equal value stand in the folder's own order (the parcel number, then the
// id) on the first read and on every re-read, also after another clerk's
// change of columns the grid does not show and a new plan of the database
// for the grid's statement (the table analysed, the PIN index not taken).
// And every command and map reply that reads the grid again keeps the
// clerk's chosen sort, as Refresh does: the rows stand in the order the
// heading's picture shows.

#include "ClerksPlaceFixture.h"

#include "base/services/ParcelServices.h"

#include <QHeaderView>

#include <algorithm>
#include <functional>

namespace sorted_grid {

using Backend = SampleProject::Backend;

const QString kClerkB = QStringLiteral("sorted-grid-clerk-B");
// A second parcel under lot 9's number: the id orders the two.
const QString kTwinPin = "0104001009000";

class SortedGridOrderFlow : public ClerksPlaceFixture {
protected:
    SortedGridOrderFlow() : ClerksPlaceFixture(kClerkB) {}

    bool postgres() const { return GetParam() == Backend::PostgreSQL; }

    // The block's parcels as "PIN#id" in the order the clerk expects: by the
    // field's value in the heading's direction, equal values by PIN, then id.
    QStringList expected(const QString &field, bool descending) const
    {
        struct Row {
            QString value, pin;
            long long id;
        };
        QList<Row> rows;
        QSqlQuery q(sample->Database());
        const QString sql = "SELECT \"" + field + "\", \"PIN\", \"ID\" FROM " + quotedTable("PARCELS") +
                            " WHERE \"PIN\" LIKE '0104001%' AND LENGTH(\"PIN\") = 13";
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()});
        std::sort(rows.begin(), rows.end(), [descending](const Row &a, const Row &b) {
            if (a.value != b.value)
                return descending ? a.value > b.value : a.value < b.value;
            if (a.pin != b.pin)
                return a.pin < b.pin;
            return a.id < b.id;
        });
        QStringList lines;
        for (const Row &row : rows)
            lines << row.pin + "#" + QString::number(row.id);
        return lines;
    }
    // The grid's rows as "PIN#id", as shown.
    QStringList shown() const
    {
        QStringList lines;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            lines << pinAt(r) + "#" + QString::number(gridModel().ParcelId(r));
        return lines;
    }
    void clickHeading(const QString &field)
    {
        const int column = columnOf(field);
        ASSERT_GE(column, 0) << field.toStdString();
        QHeaderView *header = dgCards->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() - 4));
    }
    // Another plan for the grid's statement: the table analysed after B's
    // change and, on PostgreSQL, the program's own session kept off the
    // PIN index, so that the rows reach the sort in the table's order.
    void changePlan()
    {
        clerkB("UPDATE " + quotedTable("PARCELS") +
               " SET \"LEGAL\" = 'MOVED BY B' WHERE \"PIN\" IN ('0104001003000', '0104001007000')");
        clerkB(postgres() ? "ANALYZE " + quotedTable("PARCELS") : QString("ANALYZE"));
        if (postgres()) {
            QSqlQuery q(QSqlDatabase::database(m_state->adoConnection));
            for (const char *setting : {"enable_indexscan", "enable_bitmapscan", "enable_indexonlyscan"})
                ASSERT_TRUE(q.exec(QString("SET %1 = off").arg(setting)))
                    << q.lastError().text().toStdString();
        }
    }
};

TEST_P(SortedGridOrderFlow, RowsOfEqualValueKeepTheFoldersOrderOnEveryRead)
{
    const struct {
        const char *field;
        int clicks; // 1 ascending, 2 descending
    } cases[] = {{"SUBNAME", 1}, {"SUBNAME", 2}, {"ACTIVE", 1}, {"ACTIVE", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1, %2 click(s)").arg(c.field).arg(c.clicks).toStdString());
        startWith("SUBNAME|ACTIVE", [this] {
            exec("INSERT INTO " + quotedTable("PARCELS") +
                 " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"SUBNAME\") VALUES ('" + kTwinPin +
                 "', 'Y', 3, 'ASPEN HEIGHTS')");
        });
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        selectInBlock({});
        ASSERT_FALSE(HasFatalFailure());
        for (int click = 0; click < c.clicks; ++click) {
            clickHeading(c.field);
            ASSERT_FALSE(HasFatalFailure());
        }
        const bool descending = c.clicks == 2;
        ASSERT_EQ(gridModel().HeadingPicture(columnOf(c.field)), descending ? "sortDown" : "sortUp");
        EXPECT_EQ(shown(), expected(c.field, descending)) << "the first read";

        changePlan();
        ASSERT_FALSE(HasFatalFailure());
        window->abrMain().Tool("btnRefresh")->trigger();
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_EQ(shown(), expected(c.field, descending)) << "the re-read";
        EXPECT_EQ(gridModel().HeadingPicture(columnOf(c.field)), descending ? "sortDown" : "sortUp");
        EXPECT_TRUE(prompter.texts().isEmpty()) << everything().toStdString();
    }
}

// Each command or reply on one lot of the block sorted on ACTIVE descending
// (the retired lots, a second one under lot 9's number among them, last):
// after the command's re-read the rows stand sorted as the heading shows,
// equal rows in the folder's order.
TEST_P(SortedGridOrderFlow, EveryCommandsReReadKeepsTheChosenSort)
{
    const QString lot3 = "0104001003000", lot4 = "0104001004000", lot5 = "0104001005000";
    const QStringList commands{"Retire", "Unretire", "Force",      "Change Parcel Type",
                               "Delete", "linked",   "idunlinked", "Refresh"};
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        startWith("SUBNAME|ACTIVE|STATUS|PARCELTYPE", [this] {
            exec("INSERT INTO " + quotedTable("PARCELS") +
                 " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\", \"SUBNAME\") VALUES ('" + kTwinPin +
                 "', 'N', 3, 'ASPEN HEIGHTS')");
        });
        if (IsSkipped())
            return;
        ASSERT_FALSE(HasFatalFailure());
        const QString lot = command == "Unretire" ? lot3 : command == "idunlinked" ? lot4 : lot5;
        selectInBlock({lot});
        ASSERT_FALSE(HasFatalFailure());
        for (int click = 0; click < 2; ++click) {
            clickHeading("ACTIVE");
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_EQ(gridModel().HeadingPicture(columnOf("ACTIVE")), "sortDown");
        ASSERT_EQ(shown(), expected("ACTIVE", true)) << "sorted before the command";
        const int row = shown().indexOf(QRegularExpression("^" + lot + "#.*"));
        ASSERT_GE(row, 0);
        clickRow(row);
        prompter.clear();
        std::function<bool()> written;
        const QString id = QString::number(sample->ParcelId(lot));
        const auto cardMenu = [&](const QString &item) {
            chooseFromMenu(item);
            rightClick(dgCards, dgCards->visualRect(dgCards->model()->index(row, 0)));
        };
        if (command == "Retire" || command == "Unretire") {
            window->abrMain().Tool(command == "Retire" ? "btnRetire" : "btnUnRetire")->trigger();
            written = [&] { return value(lot, "ACTIVE") == (command == "Retire" ? "N" : "Y"); };
        } else if (command == "Force") {
            prompter.planYesNo(true);
            cardMenu("mnuForceParcel");
            written = [&] { return value(lot, "STATUS") == "L"; };
        } else if (command == "Change Parcel Type") {
            cardMenu("mnuCondoCommon");
            written = [&] { return value(lot, "PARCELTYPE") == "1"; };
        } else if (command == "Delete") {
            prompter.planYesNo(true);
            window->abrMain().Tool("btnDelete")->trigger();
            written = [&] {
                return scalar("SELECT COUNT(*) FROM " + quotedTable("PARCELS") + " WHERE \"PIN\"='" + lot +
                              "'")
                           .toInt() == 0;
            };
        } else if (command == "linked" || command == "idunlinked") {
            harness->SendRaw((command + "," + id + "\r\n").toLatin1());
            written = [&] { return value(lot, "STATUS") == (command == "linked" ? "L" : ""); };
        } else {
            clerkB("UPDATE " + quotedTable("PARCELS") + " SET \"ACTIVE\" = 'N' WHERE \"PIN\"='" + lot + "'");
            window->abrMain().Tool("btnRefresh")->trigger();
            written = [] { return true; };
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ListenerHarness::WaitFor(written)) << everything().toStdString();
        ASSERT_TRUE(WindowSettled(*window));
        EXPECT_TRUE(prompter.textsOf(ScriptedPrompter::Kind::ErrorReport).isEmpty())
            << everything().toStdString();
        EXPECT_EQ(gridModel().HeadingPicture(columnOf("ACTIVE")), "sortDown");
        EXPECT_EQ(shown(), expected("ACTIVE", true)) << "after the command";
    }
}

// The sorted block opened again from the tree stands in the folder's own
// order, and no heading claims a sort; the next click on the same heading
// goes on with the kept sort memory (descending after ascending).
TEST_P(SortedGridOrderFlow, AFolderOpenedFromTheTreeShowsNoSortItsRowsDoNotHave)
{
    startWith("SUBNAME|ACTIVE");
    if (IsSkipped())
        return;
    ASSERT_FALSE(HasFatalFailure());
    selectInBlock({});
    ASSERT_FALSE(HasFatalFailure());
    clickHeading("ACTIVE");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(gridModel().HeadingPicture(columnOf("ACTIVE")), "sortUp");
    ASSERT_NE(expected("ACTIVE", false), expected("PIN", false)) << "the sort shows";
    ASSERT_EQ(shown(), expected("ACTIVE", false));

    // The section folder, then the block again.
    QTreeWidgetItem *section = node("B0104");
    ASSERT_NE(section, nullptr);
    trvCard->scrollToItem(section);
    QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(section).center());
    selectInBlock({});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    EXPECT_EQ(shown(), expected("PIN", false));
    EXPECT_EQ(gridModel().HeadingPicture(columnOf("ACTIVE")), "");

    clickHeading("ACTIVE");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(gridModel().HeadingPicture(columnOf("ACTIVE")), "sortDown");
    EXPECT_EQ(shown(), expected("ACTIVE", true));
    EXPECT_TRUE(prompter.texts().isEmpty()) << everything().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, SortedGridOrderFlow,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL), [](const auto &info) {
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace sorted_grid

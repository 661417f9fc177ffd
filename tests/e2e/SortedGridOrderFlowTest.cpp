// The parcel grid sorted by a heading click on a column that many parcels
// share, through the main window on SQLite and PostgreSQL: the parcels of
// equal value stand in the folder's own order (the parcel number, then the
// id) on the first read and on every re-read, also after another clerk's
// change of columns the grid does not show and a new plan of the database
// for the grid's statement (the table analysed, the PIN index not taken).

#include "ClerksPlaceFixture.h"

#include "base/services/ParcelServices.h"

#include <QHeaderView>

#include <algorithm>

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

INSTANTIATE_TEST_SUITE_P(Backends, SortedGridOrderFlow,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL), [](const auto &info) {
                             return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace sorted_grid

// The genealogy relation on the sample's splits, combinations, pivot,
// boundary adjustment and condominiums, on SQLite and PostgreSQL.

#include "SampleStateFixture.h"

#include "genealogy/GenealogyQueries.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/DatabaseError.h"

namespace {

class GenealogyRelativesTest : public SampleBackendFixture {
protected:
    void SetUpSample() override
    {
        readTypeIds("TaskTypes", {{"ADD CONDO UNITS", &state.addCondoUnitsTaskTypeID}});
    }

    qint64 id(const QString &pin) const { return sample->ParcelId(pin); }

    // "PIN:role" of each row, PINs as stored.
    QStringList shown(const QList<RelativeRow> &rows) const
    {
        QStringList out;
        for (const RelativeRow &r : rows)
            out << state.sqlDialect->PinToText(r.pin) + ':' + r.role;
        return out;
    }
    QStringList ofTask(long task, const QString &role) const
    {
        return shown(GenealogyQueries::GetTransRelatives(state, task, role));
    }
    QStringList ofParcel(const QString &pin, const QString &relation) const
    {
        return shown(GenealogyQueries::GetParcelRelatives(state, id(pin), relation));
    }
};

} // namespace

TEST_P(GenealogyRelativesTest, ATasksMembersByRoleWithItsBMembersOnBothSides)
{
    // The first split: one parent, two children, each child with its link row.
    EXPECT_EQ(ofTask(1, "P"), (QStringList{"0104001003000:P"}));
    EXPECT_EQ(ofTask(1, "C"), (QStringList{"0104001013000:C", "0104001014000:C"}));
    EXPECT_EQ(ofTask(1, "A"), (QStringList{"0104001003000:P", "0104001013000:L", "0104001014000:L",
                                           "0104001013000:C", "0104001014000:C"}));
    // The boundary adjustment: the surviving parcel ("B") on both sides.
    EXPECT_EQ(ofTask(21, "P"), (QStringList{"0207004003000:P", "0207004004000:B"}));
    EXPECT_EQ(ofTask(21, "C"), (QStringList{"0207004004000:B", "0207004009000:C"}));
    // The parents of new condominium units are their header.
    EXPECT_EQ(ofTask(24, "P"), (QStringList{"0104003010000:XH"}));
    EXPECT_EQ(ofTask(7, "P"), (QStringList{"0104003004000:P"}));
    EXPECT_EQ(ofTask(19, "XP"), (QStringList{"0230003011000:XP"}));
    // Transactions of deleted parcels are listed by none.
    EXPECT_TRUE(ofTask(16, "C").isEmpty());
}

TEST_P(GenealogyRelativesTest, AParcelsParentsAndChildrenFollowPivotsAndHeaders)
{
    // Four generations of splits.
    EXPECT_EQ(ofParcel("0104001003000", "C"), (QStringList{"0104001013000:C", "0104001014000:C"}));
    EXPECT_EQ(ofParcel("0104001014000", "P"), (QStringList{"0104001003000:P"}));
    EXPECT_EQ(ofParcel("0104001014000", "C"), (QStringList{"0104001015000:C", "0104001016000:C"}));
    // A combination: three parents.
    EXPECT_EQ(ofParcel("0111001013000", "P"),
              (QStringList{"0111001001000:P", "0111001002000:P", "0111001003000:P"}));
    // Through the lot-line adjustment's pivot: parent, pivot, children.
    EXPECT_EQ(ofParcel("0230003001000", "C"), (QStringList{"0230003011000:XP"}));
    EXPECT_EQ(ofParcel("0230003011000", "C"), (QStringList{"0230003012000:C", "0230003013000:C"}));
    EXPECT_EQ(ofParcel("0230003011000", "P"), (QStringList{"0230003001000:P", "0230003002000:P"}));
    EXPECT_EQ(ofParcel("0230003012000", "P"), (QStringList{"0230003011000:XP"}));
    // A "B" member is among its own parents and children.
    EXPECT_EQ(ofParcel("0207004004000", "P"), (QStringList{"0207004003000:P", "0207004004000:B"}));
    EXPECT_EQ(ofParcel("0207004004000", "C"), (QStringList{"0207004004000:B", "0207004009000:C"}));
    // A common area: the units of both of its tasks, and the lot it came from.
    const QStringList units = ofParcel("0104003010000", "C");
    EXPECT_EQ(units.size(), 10);
    EXPECT_TRUE(units.contains("0104003010009:C") && units.contains("0104003010001:C"));
    EXPECT_EQ(ofParcel("0104003010000", "P"), (QStringList{"0104003004000:P"}));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_P(GenealogyRelativesTest, TasksRolesAndLinkRows)
{
    QStringList tasks;
    for (const ParcelTaskRow &t : GenealogyQueries::GetTasks(state, id("0104001014000")))
        tasks << QString::number(t.id) + ':' + t.taskType.toString() + ':' + t.userName.toString();
    tasks.sort();
    EXPECT_EQ(tasks, (QStringList{"13:Split:rpatel", "1:Split:kdawson"}));
    EXPECT_EQ(GenealogyQueries::TaskContainsXHorXP(state, 19), "XP");
    EXPECT_EQ(GenealogyQueries::TaskContainsXHorXP(state, 7), "XH");
    EXPECT_EQ(GenealogyQueries::TaskContainsXHorXP(state, 1), "");
    EXPECT_TRUE(GenealogyQueries::IsPivotParcel(state, id("0230003011000")));
    EXPECT_FALSE(GenealogyQueries::IsPivotParcel(state, id("0230003012000")));
    // The link row is found by its role, whatever order the rows stand in.
    const qint64 link = GenealogyQueries::GetLinkTransID(state, 1, id("0104001013000"));
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("SELECT \"Role\" FROM \"" + sample->Table("Transactions").replace(".", "\".\"") +
                       "\" WHERE \"ID\" = " + QString::number(link)) &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), "L");
    EXPECT_EQ(GenealogyQueries::GetLinkTransID(state, 1, id("0104001003000")), -1);
    EXPECT_EQ(GenealogyQueries::GetTaskTypeID(state, 19), 9);
    EXPECT_THROW(GenealogyQueries::GetTaskTypeID(state, 999), DatabaseError);
}

TEST_P(GenealogyRelativesTest, EachReadRunsAgainAndSeesMembersAddedSince)
{
    int statements = 0;
    ProjectSql::SetStatementHook([&statements](const QString &) { ++statements; });
    const QStringList before = ofParcel("0104001014000", "C");
    const int perRead = statements;
    EXPECT_EQ(ofParcel("0104001014000", "C"), before);
    EXPECT_EQ(statements, 2 * perRead) << "the second read ran its statements again";
    ProjectSql::SetStatementHook(nullptr);
    const ProjectSql sql(state);
    sql.Change(sql.Convert("INSERT INTO " + sql.Quoted(state.tblTransactions) + " (" +
                           sql.Quoted(state.colTransactionsTaskID) + "," +
                           sql.Quoted(state.colTransactionsMasterID) + "," +
                           sql.Quoted(state.colTransactionsTypeID) + "," +
                           sql.Quoted(state.colTransactionsRole) + ") VALUES (?,?,?,?)"),
               {13, id("0111001013000"), 1, QString("C")});
    EXPECT_EQ(ofParcel("0104001014000", "C"), before + QStringList{"0111001013000:C"});
    // Statements built for other names are not run under these: a project
    // whose transactions table is named otherwise reads that one.
    const QString table = state.tblTransactions;
    state.tblTransactions = "NoSuchTransactions";
    EXPECT_THROW(ofParcel("0104001014000", "C"), DatabaseError);
    EXPECT_THROW(GenealogyQueries::GetTasks(state, id("0104001014000")), DatabaseError);
    state.tblTransactions = table;
    EXPECT_EQ(ofParcel("0104001014000", "C"), before + QStringList{"0111001013000:C"});
}

INSTANTIATE_TEST_SUITE_P(Databases, GenealogyRelativesTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

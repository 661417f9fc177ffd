// The parcel commands that judge their selection again inside their
// transaction, on 1,500 selected parcels of the sample project on SQLite and
// PostgreSQL: the parcels are held and read again, and what was written is
// read back, a chunk of ids at a time, never a statement per parcel; the
// command still writes every parcel and passes over the one another clerk
// changed meanwhile.

#include "ParcelCommandsFixture.h"

#include "base/sql/HeldRow.h"
#include "base/sql/ProjectSql.h"

#include <QRegularExpression>

#include <functional>

namespace {

constexpr int Selected = 1500;

class JudgingAgainCost : public ParcelCommands {
protected:
    void SetUp() override
    {
        ParcelCommands::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Unlinked active lots of a folder of their own, in no task.
        exec("INSERT INTO " + table("PARCELS") +
             " (\"PIN\", \"ACTIVE\", \"PARCELTYPE\") WITH RECURSIVE \"N\"(\"I\") AS (SELECT 1 UNION ALL"
             " SELECT \"I\" + 1 FROM \"N\" WHERE \"I\" < " +
             QString::number(Selected) + ") SELECT 'T' || \"I\", 'Y', 3 FROM \"N\"");
        for (int i = 1; i <= Selected; ++i)
            window.selection << QString("T%1").arg(i);
    }
    void TearDown() override { ProjectSql::SetStatementRecorder(nullptr); }

    // The statements that hold, read or read back parcel rows by id.
    int judgingStatements(const QStringList &statements) const
    {
        const QString parcels = QRegularExpression::escape(table("PARCELS"));
        const QRegularExpression judging("^(SELECT \\* FROM " + parcels +
                                         " WHERE \"ID\"|SELECT \"ID\" FROM " + parcels +
                                         " WHERE \"ID\"|UPDATE " + parcels + " SET \"PIN\"=\"PIN\")");
        int count = 0;
        for (const QString &sql : statements)
            count += sql.contains(judging);
        return count;
    }
    int parcelsWhere(const QString &condition)
    {
        return scalar("SELECT COUNT(*) FROM " + table("PARCELS") + " WHERE \"PIN\" LIKE 'T%' AND " +
                      condition)
            .toInt();
    }
};

struct JudgedCommand {
    const char *name;
    // Makes the selected lots ready for the command.
    QString before;
    std::function<void()> run;
    // What every lot but the one changed meanwhile is afterwards.
    QString after;
};

} // namespace

TEST_P(JudgingAgainCost, ThousandsOfSelectedParcelsAreJudgedAChunkOfIdsAtATime)
{
    const QList<JudgedCommand> commands{
        {"Retire", "", [this] { lifeCycle->RetirePins(); }, "\"ACTIVE\" = 'N'"},
        {"Unretire", "\"ACTIVE\" = 'N'", [this] { lifeCycle->UnRetirePins(); }, "\"ACTIVE\" = 'Y'"},
        {"ForceLinked", "",
         [this] {
             prompter.planYesNo(true);
             linkStatus->mnuForceParcel_Click();
         },
         "\"STATUS\" = 'L'"},
        {"DeleteUnknown", "",
         [this] {
             prompter.planYesNo(true);
             lifeCycle->DeletePin();
         },
         ""},
    };
    // The lot another clerk retires (or, for Unretire, un-retires) once the
    // grid's rows are read.
    const QString changed = QString("T%1").arg(Selected / 2);
    for (const JudgedCommand &c : commands) {
        SCOPED_TRACE(c.name);
        exec("UPDATE " + table("PARCELS") +
             " SET \"ACTIVE\" = 'Y', \"STATUS\" = NULL WHERE \"PIN\" LIKE 'T%'");
        if (!c.before.isEmpty())
            exec("UPDATE " + table("PARCELS") + " SET " + c.before + " WHERE \"PIN\" LIKE 'T%'");
        window.afterRead = [&] {
            const QString now = c.before.isEmpty() ? "'N'" : "'Y'";
            exec("UPDATE " + table("PARCELS") + " SET \"ACTIVE\" = " + now + " WHERE \"PIN\" = '" + changed +
                 "'");
        };
        prompter.clear();
        QStringList statements;
        ProjectSql::SetStatementRecorder(
            [&statements](const QString &sql, const QVariantList &) { statements << sql; });
        c.run();
        ProjectSql::SetStatementRecorder(nullptr);
        window.afterRead = nullptr;
        EXPECT_TRUE(errors().isEmpty()) << shownText().toStdString();
        const int chunks = (Selected + HeldRow::ChunkSize - 1) / HeldRow::ChunkSize;
        EXPECT_LE(judgingStatements(statements), 3 * chunks) << statements.size() << " statements";
        EXPECT_GE(judgingStatements(statements), chunks);
        if (QString(c.name) == "DeleteUnknown") {
            EXPECT_EQ(parcelsWhere("1 = 1"), 0) << "a retired lot is deleted as it stands";
        } else {
            EXPECT_EQ(parcelsWhere(c.after + " AND \"PIN\" <> '" + changed + "'"), Selected - 1);
            EXPECT_TRUE(shownText().contains(changed)) << shownText().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, JudgingAgainCost,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL), BackendName);

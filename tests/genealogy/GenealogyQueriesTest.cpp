// The parcel grid's history question: does any transaction name the parcel?

#include "SampleStateFixture.h"

#include "genealogy/GenealogyQueries.h"
#include "platform/db/DatabaseError.h"

#include <QMap>

namespace {

// These tests run the genealogy queries against a sample database and compare the answers with
// rows the sample holds or the test adds. The fixture supplies the sample, the state that names
// tables and type ids, and a prompter that records the messages shown. A failure is provoked by
// putting a table name that does not exist into the state, after which the test looks at the
// return value, the prompter or the exception. The bulk and folder questions are checked against
// the narrower questions they must agree with.
class GenealogyQueriesTest : public SampleStateFixture {};

} // namespace

TEST_F(GenealogyQueriesTest, AnyTransactionRowOfAnyRoleCounts)
{
    // Split in the sample's genealogy.
    EXPECT_TRUE(GenealogyQueries::ParcelHasGenealogy(state, sample->ParcelId("0104001003000")));
    // A parcel no task ever touched.
    const long plain = sample->ParcelId("0104001001000");
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(
        q.exec("SELECT COUNT(*) FROM \"Transactions\" WHERE \"MasterID\" = " + QString::number(plain)) &&
        q.next());
    // The parcel must start without transactions, or the later true answer could come from an
    // older row instead of the inserted one.
    ASSERT_EQ(q.value(0).toInt(), 0) << "the sample changed: pick another parcel without transactions";
    EXPECT_FALSE(GenealogyQueries::ParcelHasGenealogy(state, plain));
    // An open link row alone is enough.
    ASSERT_TRUE(
        q.exec("INSERT INTO \"Transactions\" (\"TaskID\", \"MasterID\", \"TypeID\", \"PIN\", \"Role\") "
               "VALUES (1, " +
               QString::number(plain) + ", 5, '0104001001000', 'L')"));
    EXPECT_TRUE(GenealogyQueries::ParcelHasGenealogy(state, plain));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(GenealogyQueriesTest, AFailedCountIsReportedAndMeansNoHistory)
{
    // The count now names a table the database lacks, so the statement fails whatever parcel id is
    // passed.
    state.tblTransactions = "NoSuchTable";
    EXPECT_FALSE(GenealogyQueries::ParcelHasGenealogy(state, 1));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().contains("frmStart.ParcelHasGenealogy"))
        << prompter.texts().first().toStdString();
    // The message carries the failed statement as well as the name of the routine.
    EXPECT_TRUE(prompter.texts().first().contains("Last Query: SELECT COUNT("))
        << prompter.texts().first().toStdString();
}

TEST_F(GenealogyQueriesTest, OnlyTasksBeyondAddRetireAndUnretireMakeAGenealogyComplex)
{
    const auto ids = [this](const QStringList &pins) {
        QList<qint64> out;
        for (const QString &pin : pins)
            out << sample->ParcelId(pin);
        return out;
    };
    // No transactions; an open ADD task; an open RETIRE task.
    EXPECT_FALSE(GenealogyQueries::TaskHasComplexGenealogy(state, ids({"0104001005000"})));
    // Several parcels are asked about at once, and the answer stays false only while none of them
    // has a complex task.
    EXPECT_FALSE(GenealogyQueries::TaskHasComplexGenealogy(state, ids({"0230005004000", "0230005005000"})));
    EXPECT_FALSE(GenealogyQueries::TaskHasComplexGenealogy(state, ids({"0207002005000"})));
    // One parcel of a split among plain ones is enough.
    EXPECT_TRUE(GenealogyQueries::TaskHasComplexGenealogy(state, ids({"0104001005000", "0104001003000"})));
    // A DELETE task counts as complex, its status aside.
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec(QString("INSERT INTO \"Tasks\" (\"Type\", \"Status\") VALUES (%1, 'C')")
                           .arg(state.deleteTaskTypeID)));
    // MAX("ID") picks up the task inserted just before, whose id the test never reads.
    ASSERT_TRUE(
        q.exec("INSERT INTO \"Transactions\" (\"TaskID\", \"MasterID\", \"Role\") SELECT MAX(\"ID\"), " +
               QString::number(sample->ParcelId("0104001006000")) + ", 'P' FROM \"Tasks\""));
    EXPECT_TRUE(GenealogyQueries::TaskHasComplexGenealogy(state, ids({"0104001006000"})));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The fallback is the opposite of ParcelHasGenealogy's: a failed statement there gives false, here
// true, and both leave one message.
TEST_F(GenealogyQueriesTest, AGenealogyQuestionThatFailsCountsAsComplex)
{
    state.tblTasks = "NoSuchTable";
    EXPECT_TRUE(GenealogyQueries::TaskHasComplexGenealogy(state, {sample->ParcelId("0104001005000")}));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().contains("frmStart.TaskHasComplexGenealogy"))
        << prompter.texts().first().toStdString();
    EXPECT_TRUE(prompter.texts().first().contains("Last Query: SELECT DISTINCT"))
        << prompter.texts().first().toStdString();
}

TEST_F(GenealogyQueriesTest, OneStatementForManyParcelsGivesEachParcelsAnswer)
{
    // Every parcel of the sample, and ids beyond them so that the ids fill
    // more than one list of a thousand.
    QList<long> ids;
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("SELECT \"ID\" FROM " + sample->Table("PARCELS")));
    while (q.next())
        ids << q.value(0).toLongLong();
    ASSERT_GT(ids.size(), 10);
    // Filling up to 2500 ids makes two full lists of a thousand and a third of 500, so answers
    // have to be gathered across lists.
    for (long id = 100000; ids.size() < 2500; ++id)
        ids << id;
    const QSet<long> found = GenealogyQueries::ParcelsWithGenealogy(state, ids);
    int with = 0;
    for (long id : ids) {
        EXPECT_EQ(found.contains(id), GenealogyQueries::ParcelHasGenealogy(state, id)) << id;
        with += found.contains(id);
    }
    // Without at least one parcel with history, the comparison would also pass if both questions
    // always answered no.
    EXPECT_GT(with, 0);
    EXPECT_TRUE(GenealogyQueries::ParcelsWithGenealogy(state, {}).isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// A folder's question, asked by its PIN prefix, answers for each of its
// parcels as the question by ids does; on SQLite and PostgreSQL, with
// folders whose prefix holds letters, "%", "_" and "\".
class FolderHistoryTest : public SampleBackendFixture {};

TEST_P(FolderHistoryTest, AFoldersQuestionGivesTheAnswerOfItsIds)
{
    QSqlQuery q(sample->Database());
    const QString parcels = state.sqlDialect->QuoteIdentifier(state.databaseType, sample->Table("PARCELS"));
    const QString transactions =
        state.sqlDialect->QuoteIdentifier(state.databaseType, sample->Table("Transactions"));
    ASSERT_TRUE(q.prepare("INSERT INTO " + parcels + " (\"PIN\", \"ACTIVE\") VALUES (?, 'Y')"));
    // Each PIN keeps the usual 13 characters and differs in the eighth; the doubled backslash is a
    // single one in the string.
    const QStringList odd = {"0104001A01000", "0104001a02000", "0104001%03000", "0104001_04000",
                             "0104001\\05000"};
    for (const QString &pin : odd) {
        q.addBindValue(pin);
        ASSERT_TRUE(q.exec()) << qPrintable(pin);
    }
    // Three of the odd parcels have a transaction.
    ASSERT_TRUE(q.exec("INSERT INTO " + transactions +
                       " (\"TaskID\", \"MasterID\", \"Role\") SELECT 1, \"ID\", 'P' FROM " + parcels +
                       " WHERE \"PIN\" IN ('0104001A01000', '0104001%03000', '0104001\\05000')"));
    ASSERT_TRUE(q.exec("SELECT \"ID\", \"PIN\" FROM " + parcels + " WHERE \"PIN\" IS NOT NULL"));
    QMap<QString, QList<long>> folders;
    // Each parcel is filed under three prefixes: 0104001A01000 goes to "0104", "0104001" and
    // "0104001A". Length 8 makes the odd character the last one of the prefix.
    while (q.next())
        for (int length : {4, 7, 8})
            folders[q.value(1).toString().left(length)] << q.value(0).toLongLong();
    ASSERT_GT(folders.size(), 5);
    int with = 0;
    for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder) {
        const QSet<long> byIds = GenealogyQueries::ParcelsWithGenealogy(state, folder.value());
        const QSet<long> byFolder = GenealogyQueries::FolderParcelsWithGenealogy(state, folder.key());
        // Only the folder's own ids are compared, so a prefix that matched parcels outside it
        // would go unnoticed here; the wildcard checks below look for that.
        for (long id : folder.value())
            EXPECT_EQ(byFolder.contains(id), byIds.contains(id)) << qPrintable(folder.key()) << " " << id;
        // A parcel counts once for each of its prefixes, so the three odd parcels with a
        // transaction alone bring this to 9.
        with += static_cast<int>(byIds.size());
    }
    EXPECT_GT(with, 3);
    // A prefix's "_" and "%" stand for themselves.
    EXPECT_TRUE(GenealogyQueries::FolderParcelsWithGenealogy(state, "01_4").isEmpty());
    EXPECT_TRUE(GenealogyQueries::FolderParcelsWithGenealogy(state, "%").isEmpty());
    // Only 0104001%03000 has this prefix literally. Read as a wildcard, it would also take in
    // 0104001A01000, which has a transaction too.
    EXPECT_EQ(GenealogyQueries::FolderParcelsWithGenealogy(state, "0104001%").size(), 1);
    // The one odd parcel with this prefix, 0104001_04000, was given no transaction, so a hit could
    // only come from "_" matching some other character.
    EXPECT_TRUE(GenealogyQueries::FolderParcelsWithGenealogy(state, "0104001_").isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Databases, FolderHistoryTest,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == SampleBackend::SQLite ? "SQLite" : "PostgreSQL";
                         });

// The bulk question leaves the failure to its caller: it throws and shows no message, unlike
// ParcelHasGenealogy, which reports it and returns false.
TEST_F(GenealogyQueriesTest, AFailedQuestionForManyParcelsThrowsWithItsStatement)
{
    state.tblTransactions = "NoSuchTable";
    try {
        GenealogyQueries::ParcelsWithGenealogy(state, {1, 2});
        // Reached only when the call returns normally, which would otherwise let the test pass
        // without checking anything.
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.LastQuery().contains("NoSuchTable")) << qPrintable(e.LastQuery());
    }
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// A linked view's own connection over the sample's linked database through
// ODBC (SQLite3 and PostgreSQL Unicode drivers): the related-row test, the
// related values of a grid's filling, counts, rows and the failures.
#include "LinkedSample.h"
#include "ScriptedPrompter.h"

#include "base/ProgramState.h"
#include "outside/LinkedViewConnection.h"
#include "platform/DatabaseError.h"
#include "platform/SqlDialect.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class LinkedViewConnectionTest : public ::testing::TestWithParam<LinkedSample::Backend> {
protected:
    void SetUp() override
    {
        linked = LinkedSample::Create(GetParam());
        if (linked->Skipped())
            GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
        ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
        state.prompter = &prompter;
        state.sqlDialect = std::make_unique<SqlDialect>();
        connection = std::make_unique<LinkedViewConnection>(state);
    }
    LinkedViewConnection::Opened open(const QString &view = "APPRAISAL", const QString &field = "PIN")
    {
        return connection->Open(linked->Dsn(), "", "", view, field);
    }

    std::unique_ptr<LinkedSample> linked;
    ScriptedPrompter prompter;
    ProgramState state;
    std::unique_ptr<LinkedViewConnection> connection;
};

TEST_P(LinkedViewConnectionTest, JoinValuesFindTheirRowsBound)
{
    ASSERT_EQ(open(), LinkedViewConnection::Opened::Ready) << qPrintable(connection->ErrorText());
    EXPECT_NE(connection->DatabaseType(), -1);
    EXPECT_TRUE(connection->HasRelatedRecord("0104001004000"));
    EXPECT_FALSE(connection->HasRelatedRecord("0104001003000"));
    EXPECT_FALSE(connection->HasRelatedRecord("x' OR '1'='1"));
    EXPECT_EQ(connection->Count("0104001004000"), 3);
    EXPECT_EQ(connection->Count("0104001001000"), 2);
    EXPECT_EQ(connection->Count("O'Brien"), 0) << "an apostrophe is no error";

    const QSet<QString> found = connection->RelatedValues(
        {"0104001001000", "0104001002000", "0104001003000", "0104001005000", "", "0104001001000"});
    EXPECT_EQ(found, (QSet<QString>{"0104001001000", "0104001002000", "0104001005000"}));

    const LinkedViewConnection::Rows rows = connection->ReadRows("0104001004000", "ASSESSED", true);
    ASSERT_EQ(rows.values.size(), 3);
    const int assessed = rows.fields.indexOf("ASSESSED");
    EXPECT_EQ(rows.values.at(0).at(assessed).toInt(), 150250);
    EXPECT_EQ(rows.values.at(2).at(assessed).toInt(), 61000);
    EXPECT_TRUE(connection->LastQuery().endsWith(" DESC")) << connection->LastQuery().toStdString();
}

TEST_P(LinkedViewConnectionTest, ANumericJoinColumnTakesNumbersAndNothingElse)
{
    ASSERT_EQ(open("APPRAISAL", "CARDID"), LinkedViewConnection::Opened::Ready);
    EXPECT_TRUE(connection->HasRelatedRecord("7"));
    EXPECT_TRUE(connection->HasRelatedRecord(" 7 "));
    EXPECT_FALSE(connection->HasRelatedRecord("7a"));
    EXPECT_EQ(connection->RelatedValues({"1", "7", "8", "x"}), (QSet<QString>{"1", "7"}));
}

TEST_P(LinkedViewConnectionTest, ThingsThatAreNotThereAreToldApart)
{
    EXPECT_EQ(connection->Open("NoSuchDataSource", "", "", "APPRAISAL", "PIN"),
              LinkedViewConnection::Opened::Unreachable);
    EXPECT_FALSE(connection->ErrorText().isEmpty());
    EXPECT_EQ(open("NO_SUCH_TABLE"), LinkedViewConnection::Opened::MissingTable);
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_THROW(open("APPRAISAL", "NOSUCHCOLUMN"), DatabaseError);
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_FALSE(connection->HasRelatedRecord("0104001004000"));
    EXPECT_EQ(connection->Count("0104001004000"), 0);
}

TEST_P(LinkedViewConnectionTest, AnEditedValueIsWrittenToItsRowOnly)
{
    ASSERT_EQ(open(), LinkedViewConnection::Opened::Ready);
    const LinkedViewConnection::Rows rows = connection->ReadRows("0104001001000", "CARDID", false);
    ASSERT_EQ(rows.values.size(), 2);
    connection->UpdateValue(rows.fields, rows.values.at(1), rows.fields.indexOf("OWNER"), "O'Hara");
    QSqlQuery q(linked->Database());
    ASSERT_TRUE(q.exec("SELECT \"OWNER\" FROM \"APPRAISAL\" WHERE \"PIN\" = '0104001001000' ORDER BY \"CARDID\""));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Ada Brenner");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "O'Hara");
}

INSTANTIATE_TEST_SUITE_P(Drivers, LinkedViewConnectionTest,
                         ::testing::Values(LinkedSample::Backend::SqliteOdbc, LinkedSample::Backend::PostgresOdbc),
                         [](const auto &info) {
                             return info.param == LinkedSample::Backend::SqliteOdbc ? "SQLite3" : "PostgreSQL";
                         });

} // namespace

#include "SampleStateTest.h"

#include "SqlDialect.h"
#include "shell/SetupTableLoader.h"
#include "shell/TableNames.h"

#include <QSqlQuery>

void SampleStateTest::SetUp()
{
    sample = SampleProject::Create(GetParam());
    if (sample->Skipped())
        GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
    ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
    state.prompter = &prompter;
    state.productTitle = "Marrowby Administrator";
    state.productVersion = "4.2";
    state.sqlDialect = std::make_unique<SqlDialect>();
    state.currentProject = sample->Project();
    state.currentProject->setName("Sample County");
    state.adoConnection = sample->ConnectionName();
    state.databaseType = GetParam() == SampleBackend::SQLite ? 1 : 5;
    state.currentUserID = 2;
    TableNames::SetDefaultNames(state);
    ASSERT_TRUE(SetupTableLoader(state).LoadSetupTable()) << prompter.texts().join("\n").toStdString();
    const auto idOf = [this](const QString &tableName, const QString &name) {
        return scalar("SELECT \"ID\" FROM " + table(tableName) + " WHERE \"Name\"='" + name + "'").toLongLong();
    };
    state.addTaskTypeID = idOf("TaskTypes", "ADD");
    state.deleteTaskTypeID = idOf("TaskTypes", "DELETE");
    state.retireTaskTypeID = idOf("TaskTypes", "RETIRE");
    state.unretireTaskTypeID = idOf("TaskTypes", "UNRETIRE");
    state.addTransTypeID = idOf("TransTypes", "ADD");
    state.retireTransTypeID = idOf("TransTypes", "RETIRE");
    state.linkTransTypeID = idOf("TransTypes", "LINK");
    prompter.clear();
}

QVariant SampleStateTest::scalar(const QString &sql) const
{
    QSqlQuery q(sample->Database());
    if (!q.exec(sql))
        ADD_FAILURE() << qPrintable(sql);
    return q.next() ? q.value(0) : QVariant();
}

QString SampleStateTest::table(const QString &name) const
{
    return '"' + sample->Table(name).replace(".", "\".\"") + '"';
}

long SampleStateTest::count(const QString &tableName, const QString &where) const
{
    return scalar("SELECT COUNT(*) FROM " + table(tableName) + (where.isEmpty() ? "" : " WHERE " + where))
        .toLongLong();
}

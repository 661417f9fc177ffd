#pragma once

// The sample project opened into a fresh program state, as the main window's
// start leaves it: table names, the Setup table read, and the transaction
// type ids of the task editing's start.

#include "platform/db/ProjectConnection.h"
#include "SampleProject.h"
#include "ScriptedPrompter.h"
#include "platform/db/SqlDialect.h"
#include "base/state/ProgramState.h"
#include "app/SetupTableLoader.h"
#include "app/SetupTablePages.h"
#include "base/state/TableNames.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

class SampleStateFixture : public ::testing::Test {
protected:
    class NoPages : public SetupTablePages {
    public:
        void BuildToDoTaskGrid() override {}
        void PointClassTypesChanged() override {}
        void ShowMaintenanceView(long) override {}
    };

    // The database the sample is loaded on; a parameterised test overrides it.
    virtual SampleBackend Backend() const { return SampleBackend::SQLite; }

    void SetUp() override
    {
        sample = SampleProject::Create(Backend());
        if (sample->Skipped())
            GTEST_SKIP() << "MARROWBY_TEST_PG is not set";
        ASSERT_TRUE(sample->IsValid()) << qPrintable(sample->Error());
        sample->PrepareState(state, prompter);
        state.currentProject = sample->Project();
        state.currentUserID = 2;
        TableNames::SetDefaultNames(state);
        NoPages pages;
        ASSERT_TRUE(SetupTableLoader(state, &pages).LoadSetupTable())
            << prompter.texts().join("\n").toStdString();
        readTypeIds("TransTypes", {{"ADD", &state.addTransTypeID},
                                   {"DELETE", &state.deleteTransTypeID},
                                   {"RETIRE", &state.retireTransTypeID},
                                   {"UNRETIRE", &state.unretireTransTypeID},
                                   {"LINK", &state.linkTransTypeID},
                                   {"MODIFY", &state.modifyTransTypeID}});
        readTypeIds("TaskTypes", {{"ADD", &state.addTaskTypeID},
                                  {"DELETE", &state.deleteTaskTypeID},
                                  {"RETIRE", &state.retireTaskTypeID},
                                  {"UNRETIRE", &state.unretireTaskTypeID}});
        prompter.clear();
    }

    // The ids of the named types, as the create-task page's start reads them.
    void readTypeIds(const QString &tableName, const QList<QPair<QString, long *>> &types)
    {
        QSqlQuery q(sample->Database());
        const QString sql =
            "SELECT \"ID\", \"Name\" FROM \"" + sample->Table(tableName).replace(".", "\".\"") + '"';
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next())
            for (const auto &[name, id] : types)
                if (q.value(1).toString().toUpper() == name)
                    *id = q.value(0).toLongLong();
    }

    QString idOf(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }

    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
};

// The sample state on the database the test's parameter names.
// SetUpSample runs once the sample is open, never for a skipped test.
class SampleBackendFixture : public SampleStateFixture, public ::testing::WithParamInterface<SampleBackend> {
protected:
    SampleBackend Backend() const override { return GetParam(); }

    void SetUp() override
    {
        SampleStateFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetUpSample();
    }
    virtual void SetUpSample() {}
};

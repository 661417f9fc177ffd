#pragma once

// The sample project opened into a fresh program state, as the main window's
// start leaves it: table names, the Setup table read, and the transaction
// type ids of the task editing's start.

#include "ProjectConnection.h"
#include "SampleProject.h"
#include "ScriptedPrompter.h"
#include "SqlDialect.h"
#include "shell/ProgramState.h"
#include "shell/SetupTableLoader.h"
#include "shell/SetupTablePages.h"
#include "shell/TableNames.h"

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
        state.prompter = &prompter;
        state.productTitle = "Marrowby Administrator";
        state.productVersion = "4.2";
        state.sqlDialect = std::make_unique<SqlDialect>();
        state.currentProject = std::make_shared<ProjectConnection>();
        state.adoConnection = sample->ConnectionName();
        state.databaseType = Backend() == SampleBackend::PostgreSQL ? 5 : 1;
        TableNames::SetDefaultNames(state);
        NoPages pages;
        ASSERT_TRUE(SetupTableLoader(state, &pages).LoadSetupTable()) << prompter.texts().join("\n").toStdString();
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("SELECT \"ID\", \"Name\" FROM \"TransTypes\""));
        while (q.next()) {
            const QString name = q.value(1).toString().toUpper();
            const long id = q.value(0).toLongLong();
            if (name == "ADD") state.addTransTypeID = id;
            if (name == "DELETE") state.deleteTransTypeID = id;
            if (name == "RETIRE") state.retireTransTypeID = id;
            if (name == "UNRETIRE") state.unretireTransTypeID = id;
            if (name == "LINK") state.linkTransTypeID = id;
            if (name == "MODIFY") state.modifyTransTypeID = id;
        }
        prompter.clear();
    }

    QString idOf(const QString &pin) const { return QString::number(sample->ParcelId(pin)); }

    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
};

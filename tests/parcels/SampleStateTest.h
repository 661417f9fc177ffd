#pragma once

// A program state opened on a fresh copy of the sample project, with its
// Setup table read and the ids of the system task and transaction types
// looked up, for the parcel commands' tests on SQLite and PostgreSQL.

#include "SampleProject.h"
#include "ScriptedPrompter.h"

#include "shell/ProgramState.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

class SampleStateTest : public ::testing::TestWithParam<SampleBackend> {
protected:
    void SetUp() override;

    QVariant scalar(const QString &sql) const;
    // A table name of the sample written for a hand-made statement.
    QString table(const QString &name) const;
    long count(const QString &tableName, const QString &where = QString()) const;

    std::unique_ptr<SampleProject> sample;
    ScriptedPrompter prompter;
    ProgramState state;
};

// A stored task loaded into the create-task grid, on SQLite and PostgreSQL:
// rows by stored role and task type, parents and children each in PIN
// order, the header row where the type has one, the attachments, and the
// transactions the grid does not show kept aside.

#include "TaskPageFixture.h"

#include "FailingRow.h"
#include "SqlRows.h"

#include "taskedit/page/CtStoredTask.h"

#include <gtest/gtest.h>

namespace {

class StoredTask : public TaskPageFixture, public ::testing::WithParamInterface<SampleBackend> {
protected:
    SampleBackend Backend() const override { return GetParam(); }
    void pageStarted() override { editor->SetTaskMode(2); }
    // Loads the task the way the select-task list does.
    bool load(long taskId, long taskType)
    {
        editor->SetStoredTaskTypeId(taskType);
        return CtStoredTask(state).Load(taskId, editor->Grid(), attachments, opened, carried);
    }
    QStringList pins() { return column(state.ctGridCols.Pin); }
    QStringList carriedRoles() const
    {
        QStringList roles;
        for (const CtStoredTask::Carried &c : carried)
            roles << c.role + ":" + c.pin;
        return roles;
    }

    // The sample's stored split of 0104001003000.
    CtStoredTask::Entry split()
    {
        const long lot3 = parcel("0104001003000").value(state.colParcelID).toLongLong();
        const QList<CtStoredTask::Entry> tasks = CtStoredTask(state).TasksOf(lot3);
        EXPECT_EQ(tasks.size(), 1);
        return tasks.value(0);
    }
    // Loads the split with the row where key holds value failing in column.
    void loadFailingAt(const QString &tableName, const QString &key, const QString &value,
                       const QString &column)
    {
        const CtStoredTask::Entry task = split();
        ASSERT_EQ(FailAtRow(sample->Database(), tableName, key, value, column), "");
        ASSERT_FALSE(load(task.id, task.typeId));
        EXPECT_EQ(rows().Count(), 0);
        EXPECT_TRUE(attachments.Rows().isEmpty());
        const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
        ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
        EXPECT_TRUE(errors[0].contains("Last Query: SELECT")) << errors[0].toStdString();
    }

    CtAttachmentList attachments;
    QDateTime opened;
    QList<CtStoredTask::Carried> carried;
};

} // namespace

TEST_P(StoredTask, ASplitLoadsItsParentTheHeaderAndItsChildrenWithTheirAttachments)
{
    CtStoredTask tasks(state);
    const long lot3 = parcel("0104001003000").value(state.colParcelID).toLongLong();
    ASSERT_TRUE(tasks.ParcelHasGenealogy(lot3));
    const QList<CtStoredTask::Entry> list = tasks.TasksOf(lot3);
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].name.endsWith(": Split")) << list[0].name.toStdString();
    EXPECT_EQ(list[0].status, "C");
    EXPECT_EQ(list[0].Text(), list[0].name + ";" + QString::number(list[0].id) + ";" +
                                  QString::number(list[0].typeId) + ";C");

    ASSERT_TRUE(load(list[0].id, list[0].typeId));
    EXPECT_EQ(roles(), (QStringList{"P", "ROLE", "C", "C"}));
    EXPECT_EQ(pins(), (QStringList{"0104001003000", "Parcel Number", "0104001013000", "0104001014000"}));
    for (int row : {0, 2, 3})
        EXPECT_EQ(rows().Value(row, state.ctGridCols.Dirty), QVariant(false));
    EXPECT_EQ(opened, QDateTime(QDate(2023, 2, 14), QTime(9, 12)));
    EXPECT_EQ(carriedRoles(), (QStringList{"L:0104001013000", "L:0104001014000"}));
    ASSERT_EQ(attachments.Rows().size(), 2);
    EXPECT_EQ(attachments.CountCaption(), "Number of Attachments: (2)");
    EXPECT_FALSE(attachments.Rows()[0].typeId.isEmpty());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(StoredTask, CondominiumHeadersFollowTheTaskTypeAndAnAddTaskHasNoHeaderRow)
{
    // ADD CONDO: the common area is a child.
    ASSERT_TRUE(load(7, state.addCondoTaskTypeID));
    QStringList r = roles();
    EXPECT_EQ(r.mid(0, 4), (QStringList{"P", "ROLE", "CXH", "C"}));
    EXPECT_EQ(r.count("C"), 8);
    EXPECT_EQ(cell(2, state.ctGridCols.Pin), "0104003010000");

    // ADD CONDO UNITS: it is the parent.
    ASSERT_TRUE(load(24, state.addCondoUnitsTaskTypeID));
    EXPECT_EQ(roles(), (QStringList{"XH", "ROLE", "C", "C"}));

    // ADD: the children from the first row, no header; no attachments.
    ASSERT_TRUE(load(26, state.addTaskTypeID));
    EXPECT_EQ(roles(), (QStringList{"C", "C"}));
    EXPECT_TRUE(attachments.Rows().isEmpty());
    EXPECT_EQ(attachments.CountCaption(), "Number of Attachments: (0)");
    EXPECT_EQ(carriedRoles().size(), 2) << "the open link rows";
}

TEST_P(StoredTask, ATaskWithoutParcelRowsIsReportedAndLeavesTheGridEmpty)
{
    ASSERT_FALSE(load(999999, state.addTaskTypeID));
    EXPECT_EQ(rows().Count(), 0);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].contains("frmStart.cboCtSelectTask_ItemChange"))
        << prompter.texts()[0].toStdString();
}

// A row of the stored split failing part-way through its read (a table
// configured as a view): the read's error, and an empty grid and no
// attachments rather than the rows read before it. The parcel rows are read
// in PIN order, the attachments as they come.
TEST_P(StoredTask, AParcelRowFailingPartWayLoadsNothingAndReportsTheError)
{
    loadFailingAt("PARCELS", "PIN", "0104001014000", "LEGAL");
}

TEST_P(StoredTask, AnAttachmentFailingPartWayLoadsNothingAndReportsTheError)
{
    const QStringList documents =
        SqlRows(sample->Database(), "SELECT \"ID\" FROM " + table("Attachments") + " WHERE \"TaskID\" = " +
                                        QString::number(split().id) + " ORDER BY \"ID\"");
    ASSERT_EQ(documents.size(), 2);
    loadFailingAt("Attachments", "ID", documents[1], "Name");
}

INSTANTIATE_TEST_SUITE_P(Backends, StoredTask,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL),
                         [](const auto &info) {
                             return std::string(info.param == SampleBackend::SQLite ? "SQLite"
                                                                                    : "PostgreSQL");
                         });

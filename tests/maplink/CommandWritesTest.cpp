// What the parcel commands of the map link announce they wrote, on the
// sample project on SQLite and PostgreSQL: once, after their transaction, the
// parcels by id and the tasks whose rows or transactions they wrote, under
// the command's caption; a command that wrote nothing announces nothing.

#include "ParcelCommandsFixture.h"

#include "base/state/RegisterWrites.h"

#include <functional>

namespace {

class CommandWrites : public ParcelCommands {
protected:
    void SetUp() override
    {
        ParcelCommands::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QObject::connect(state.registerWrites.get(), &RegisterWrites::Written,
                         [this](const RegisterWrite &write) { heard << write; });
    }

    QSet<long> ids(const QStringList &pins) const
    {
        QSet<long> set;
        for (const QString &pin : pins)
            set.insert(long(id(pin)));
        return set;
    }
    long newestTask() { return scalar("SELECT MAX(\"ID\") FROM " + table("Tasks")).toInt(); }

    QList<RegisterWrite> heard;
};

struct Command {
    const char *name;
    QStringList selection;
    std::function<void()> run;
    QString caption;
    QStringList parcels;
    // The tasks beside the one the command writes (when it writes one).
    QList<long> tasks;
    bool writesTask;
};

} // namespace

TEST_P(CommandWrites, EachCommandAnnouncesWhatItWroteOnceCommitted)
{
    const QList<Command> commands{
        {"Retire",
         {"0104001005000", "0104001003000"},
         [this] { lifeCycle->RetirePins(); },
         "Retire",
         {"0104001005000"},
         {},
         true},
        {"Unretire",
         {"0111002004000"},
         [this] { lifeCycle->UnRetirePins(); },
         "Unretire",
         {"0111002004000"},
         {},
         true},
        // Task 26's link row of the lot goes with it.
        {"DeleteUnknown",
         {"0230005004000"},
         [this] {
             prompter.planYesNo(true);
             lifeCycle->DeletePin();
         },
         "Delete Unknown",
         {"0230005004000"},
         {26},
         true},
        {"ForceLinked",
         {"0104001006000"},
         [this] {
             prompter.planYesNo(true);
             linkStatus->mnuForceParcel_Click();
         },
         "Force selected parcels to linked",
         {"0104001006000"},
         {},
         false},
        {"RemoveFromTheMap",
         {"0104001001000"},
         [this] {
             harness->Map().Link(id("0104001001000"));
             prompter.planYesNo(true);
             linkStatus->RemoveParcelsFromMap();
         },
         "Unlink Parcels From Map",
         {"0104001001000"},
         {},
         false},
        {"DeleteAnsweredNo",
         {"0104001005000"},
         [this] {
             prompter.planYesNo(false);
             lifeCycle->DeletePin();
         },
         "",
         {},
         {},
         false},
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        heard.clear();
        prompter.clear();
        window.selection = c.selection;
        const long before = newestTask();
        // The ids before the command: a deleted parcel's is gone after it.
        const QSet<long> parcels = ids(c.parcels);
        c.run();
        EXPECT_TRUE(errors().isEmpty()) << shownText().toStdString();
        if (c.parcels.isEmpty()) {
            EXPECT_TRUE(heard.isEmpty());
            continue;
        }
        // Remove from the map writes what the map's "idunlinked" wrote once
        // more: both are announced.
        ASSERT_EQ(heard.size(), c.caption == "Unlink Parcels From Map" ? 2 : 1);
        QSet<long> tasks(c.tasks.begin(), c.tasks.end());
        if (c.writesTask) {
            ASSERT_GT(newestTask(), before);
            tasks.insert(newestTask());
        }
        for (const RegisterWrite &write : heard) {
            EXPECT_EQ(write.command, c.caption);
            EXPECT_EQ(write.parcels, parcels);
            EXPECT_EQ(write.tasks, tasks);
            EXPECT_FALSE(write.everything);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CommandWrites,
                         ::testing::Values(SampleBackend::SQLite, SampleBackend::PostgreSQL), BackendName);

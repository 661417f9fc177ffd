// The main window's start on a desktop that names the user by USER alone, as
// most Linux sessions do: the user is found or added under that name.

#include "EnvValue.h"
#include "MainWindowFlow.h"

#include <QSysInfo>

namespace {

class CurrentUserFlow : public MainWindowFixture<> {
protected:
    void SetUp() override
    {
        createSample();
        if (HasFatalFailure())
            return;
        sample->OpenAsCurrentProject(state, prompter, home.path());
    }

    // Opens the main window with USERNAME unset and USER naming the user.
    bool openAs(const QByteArray &user)
    {
        EnvValue userName("USERNAME", QByteArray()), logonUser("USER", user),
            domain("USERDOMAIN", QByteArray());
        window = std::make_unique<frmStart>(state);
        window->show();
        return window->Initialize();
    }

    QList<qlonglong> idsNamed(const QString &name)
    {
        QSqlQuery q(sample->Database());
        q.prepare("SELECT \"ID\" FROM \"Users\" WHERE \"UserName\" = ?");
        q.addBindValue(name);
        EXPECT_TRUE(q.exec());
        QList<qlonglong> ids;
        while (q.next())
            ids << q.value(0).toLongLong();
        return ids;
    }
};

} // namespace

TEST_F(CurrentUserFlow, ANewUserNamedByUserIsAddedUnderThatName)
{
    ASSERT_TRUE(idsNamed("mlindqvist").isEmpty());
    ASSERT_TRUE(openAs("mlindqvist")) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    const QList<qlonglong> ids = idsNamed("mlindqvist");
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(state.currentUserID, ids.first());
    EXPECT_TRUE(idsNamed("<UNKNOWN>").isEmpty());
    // The machine beside the name (what the vendor plug-ins' task documents
    // carry as Machine_UserName) is the host name.
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("SELECT \"Machine\" FROM \"Users\" WHERE \"UserName\" = 'mlindqvist'") && q.next());
    EXPECT_EQ(q.value(0).toString(), QSysInfo::machineHostName());
}

TEST_F(CurrentUserFlow, AKnownUserNamedByUserIsFoundNotAddedAgain)
{
    const QList<qlonglong> before = idsNamed("rpatel");
    ASSERT_EQ(before.size(), 1);
    ASSERT_TRUE(openAs("rpatel")) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(idsNamed("rpatel"), before);
    EXPECT_EQ(state.currentUserID, before.first());
}

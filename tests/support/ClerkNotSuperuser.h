#pragma once

// Running a child program as a clerk who is not the superuser, so that what
// the clerk may not write really cannot be written (the superuser writes
// anything): the account "nobody" through setpriv when the tests run as the
// superuser, the tests' own account otherwise.

#include "HangGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

namespace ClerkNotSuperuser {

constexpr uid_t kNobody = 65534;

// The words that start a child as that clerk ("env" when the tests' own
// account is one); empty when this machine has no way to.
inline QStringList Wrapper()
{
    if (::geteuid() != 0)
        return {"env"};
    if (QStandardPaths::findExecutable("setpriv").isEmpty())
        return {};
    return {"setpriv", QString("--reuid=%1").arg(kNobody), QString("--regid=%1").arg(kNobody),
            "--clear-groups"};
}

// Gives a folder and all below it to that clerk.
inline void Own(const QString &folder)
{
    QProcess chown;
    chown.start("chown", {"-R", QString("%1:%1").arg(kNobody), folder});
    ASSERT_TRUE(chown.waitForFinished(HangGuardMs));
    ASSERT_EQ(chown.exitCode(), 0);
}

// The clerk's own folders for a child's run under folder (home, runtime,
// data, settings, temporary files) in env, given to that clerk when the
// tests run as the superuser.
inline void OwnFolders(const QString &folder, QProcessEnvironment &env)
{
    const QDir dir(folder);
    for (const char *sub : {"home", "runtime", "data", "config", "tmp"})
        dir.mkpath(sub);
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("TMPDIR", dir.filePath("tmp"));
    if (::geteuid() != 0)
        return;
    Own(folder);
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace ClerkNotSuperuser

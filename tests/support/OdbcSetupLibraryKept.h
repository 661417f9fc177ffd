#pragma once

// Under the address sanitizer the program a smoke test starts keeps the ODBC
// setup library (libodbcinst) loaded for its whole life. The SQLite ODBC
// driver loads that library for each connection and unloads it afterwards,
// dropping what the library cached; the leak check would then report blocks
// of a library no longer loaded, whose frames have no name a suppression
// could match. Preloaded (after the sanitizer's runtime, which must come
// first), what it cached stays reachable. Elsewhere this does nothing.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

// What LD_PRELOAD holds for that; empty without the sanitizer.
inline QString OdbcSetupLibraryPreload()
{
#if defined(__SANITIZE_ADDRESS__)
    Dl_info runtime{};
    if (::dladdr(::dlsym(RTLD_DEFAULT, "__asan_init"), &runtime) && runtime.dli_fname)
        return QString::fromLocal8Bit(runtime.dli_fname) + " libodbcinst.so.2";
#endif
    return {};
}

// For a program started directly.
inline void KeepOdbcSetupLibraryLoaded(QProcessEnvironment &programEnv)
{
    const QString preload = OdbcSetupLibraryPreload();
    if (!preload.isEmpty())
        programEnv.insert("LD_PRELOAD", preload);
}

// For a program started through a wrapper (setpriv, unshare): the wrapper's
// own steps are not built with the sanitizer's runtime, so the preload is set
// by env, the last step before the program.
inline QStringList KeepingOdbcSetupLibraryLoaded(const QString &program)
{
    const QString preload = OdbcSetupLibraryPreload();
    if (preload.isEmpty())
        return {program};
    return {"env", "LD_PRELOAD=" + preload, program};
}

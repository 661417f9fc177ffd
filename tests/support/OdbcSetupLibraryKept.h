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

#include <dlfcn.h>

inline void KeepOdbcSetupLibraryLoaded(QProcessEnvironment &programEnv)
{
#if defined(__SANITIZE_ADDRESS__)
    Dl_info runtime{};
    if (::dladdr(::dlsym(RTLD_DEFAULT, "__asan_init"), &runtime) && runtime.dli_fname)
        programEnv.insert("LD_PRELOAD", QString::fromLocal8Bit(runtime.dli_fname) + " libodbcinst.so.2");
#else
    Q_UNUSED(programEnv);
#endif
}

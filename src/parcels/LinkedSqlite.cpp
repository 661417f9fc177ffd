/*
 * Compares function addresses through the dynamic linker to tell whether a Qt SQLite driver shares
 * this program's SQLite library. Runs turns away other drivers by class name, then looks for an
 * answer kept under the driver's meta-object and probes the plug-in only when there is none; a no
 * is kept like a yes.
 */
#include "parcels/LinkedSqlite.h"

#include <QHash>
#include <QMetaObject>
#include <QSqlDriver>

#include <mutex>
#include <utility>

#include <sqlite3.h>

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#define MARROWBY_HAS_DLFCN 1
#endif

namespace {

#ifdef MARROWBY_HAS_DLFCN
// A function's address as the dynamic linker gives it.
template <class Function> void *addressOf(Function *function)
{
    return reinterpret_cast<void *>(function);
}

// True when the plug-in that holds the driver's class finds each SQLite
// function the driver calls in the library linked here, and in none of its
// own.
bool pluginRunsOnLinkedLibrary(const QMetaObject *driverClass)
{
    Dl_info plugin{};
    if (dladdr(driverClass, &plugin) == 0 || !plugin.dli_fname)
        return false;
    // RTLD_NOLOAD gives a handle only where the plug-in is already loaded, yet it still counts a
    // reference, which dlclose gives back below.
    void *handle = dlopen(plugin.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    const std::pair<const char *, void *> used[] = {
        {"sqlite3_open_v2", addressOf(&sqlite3_open_v2)},
        {"sqlite3_step", addressOf(&sqlite3_step)},
        {"sqlite3_reset", addressOf(&sqlite3_reset)},
        {"sqlite3_column_type", addressOf(&sqlite3_column_type)},
        {"sqlite3_column_text16", addressOf(&sqlite3_column_text16)},
        {"sqlite3_column_bytes16", addressOf(&sqlite3_column_bytes16)},
        {"sqlite3_errmsg16", addressOf(&sqlite3_errmsg16)},
    };
    bool same = true;
    for (const auto &[name, ours] : used) {
        // dlsym searches the plug-in's dependencies too, and an equal address could still lie in
        // the plug-in itself; the differing load base rules that out.
        void *const theirs = dlsym(handle, name);
        Dl_info library{};
        same = same && theirs && theirs == ours && dladdr(theirs, &library) != 0 &&
               library.dli_fbase != plugin.dli_fbase;
    }
    dlclose(handle);
    return same;
}
#else
// Without dlfcn.h no addresses can be compared, so the answer is no.
bool pluginRunsOnLinkedLibrary(const QMetaObject *)
{
    return false;
}
#endif

} // namespace

bool LinkedSqlite::Runs(const QSqlDriver &driver)
{
    const QMetaObject *driverClass = driver.metaObject();
    if (qstrcmp(driverClass->className(), "QSQLiteDriver") != 0)
        return false;
    static std::mutex lock;
    static QHash<const QMetaObject *, bool> known;
    // Held through the probe, so threads asking at once do not repeat it.
    const std::lock_guard guard(lock);
    auto found = known.constFind(driverClass);
    if (found == known.cend())
        found = known.insert(driverClass, pluginRunsOnLinkedLibrary(driverClass));
    return *found;
}

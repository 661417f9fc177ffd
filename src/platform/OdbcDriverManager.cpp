/*
 * Talks to the ODBC driver manager without linking to it: lists its data sources, sets connection
 * pooling and asks an open connection for its DBMS name. The library is loaded and its functions
 * are looked up on the first call of api(), and each public method goes through that one table.
 * When the library or one of the functions is missing, IsAvailable gives false and the others
 * return an empty result or -1.
 */
#include "platform/OdbcDriverManager.h"

#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>

namespace {

struct Api {
    decltype(&::SQLAllocHandle) allocHandle = nullptr;
    decltype(&::SQLFreeHandle) freeHandle = nullptr;
    decltype(&::SQLSetEnvAttr) setEnvAttr = nullptr;
    decltype(&::SQLDataSources) dataSources = nullptr;
    decltype(&::SQLGetInfo) getInfo = nullptr;
    bool ok = false;
};

// The table is filled once, by the first caller. A failed load is kept as well, so later calls do
// not try again.
const Api &api()
{
    static const Api loaded = [] {
        Api a;
        static QLibrary lib(QStringLiteral("odbc"), 2);
        if (!lib.load())
            return a;
        a.allocHandle = reinterpret_cast<decltype(a.allocHandle)>(lib.resolve("SQLAllocHandle"));
        a.freeHandle = reinterpret_cast<decltype(a.freeHandle)>(lib.resolve("SQLFreeHandle"));
        a.setEnvAttr = reinterpret_cast<decltype(a.setEnvAttr)>(lib.resolve("SQLSetEnvAttr"));
        a.dataSources = reinterpret_cast<decltype(a.dataSources)>(lib.resolve("SQLDataSources"));
        a.getInfo = reinterpret_cast<decltype(a.getInfo)>(lib.resolve("SQLGetInfo"));
        // One missing function turns the whole table off, so callers test ok and not each pointer.
        a.ok = a.allocHandle && a.freeHandle && a.setEnvAttr && a.dataSources && a.getInfo;
        return a;
    }();
    return loaded;
}

bool succeeded(SQLRETURN r)
{
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

} // namespace

bool OdbcDriverManager::IsAvailable()
{
    return api().ok;
}

QStringList OdbcDriverManager::DataSourceNames()
{
    QStringList names;
    const Api &a = api();
    if (!a.ok)
        return names;
    SQLHENV env = SQL_NULL_HENV;
    if (!succeeded(a.allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return names;
    // The ODBC version has to be declared before the environment is used; the driver manager
    // refuses SQLDataSources without it.
    a.setEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(std::uintptr_t(SQL_OV_ODBC3)), 0);
    SQLCHAR name[1024];
    SQLCHAR description[1024];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (succeeded(a.dataSources(env, direction, name, sizeof name, &nameLength, description,
                                   sizeof description, &descriptionLength))) {
        // The reported length is that of the full name even when the buffer cut it: of a name of
        // 1500 bytes, the 1023 before the closing null are read.
        const QString text = QString::fromLocal8Bit(reinterpret_cast<const char *>(name),
                                                    qMin<int>(nameLength, int(sizeof name) - 1));
        if (!text.trimmed().isEmpty())
            names << text;
        direction = SQL_FETCH_NEXT;
    }
    a.freeHandle(SQL_HANDLE_ENV, env);
    return names;
}

int OdbcDriverManager::SetConnectionPooling(bool enable)
{
    const Api &a = api();
    if (!a.ok)
        return -1;
    const std::uintptr_t value = enable ? SQL_CP_ONE_PER_DRIVER : SQL_CP_OFF;
    // With a null environment the attribute applies to the whole process, for environments
    // allocated afterwards.
    return a.setEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(value),
                        SQL_IS_INTEGER);
}

QString OdbcDriverManager::DbmsName(const QSqlDatabase &db)
{
    const Api &a = api();
    if (!a.ok || !db.isOpen() || !db.driver())
        return {};
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || !handle.data())
        return {};
    SQLHDBC dbc = *static_cast<SQLHDBC const *>(handle.constData());
    if (!dbc)
        return {};
    SQLCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(a.getInfo(dbc, SQL_DBMS_NAME, buffer, sizeof buffer, &length)))
        return {};
    return QString::fromLocal8Bit(reinterpret_cast<const char *>(buffer));
}

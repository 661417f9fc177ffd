/*
 * Reaches the driver manager through function pointers resolved once per process and hands its
 * answers back as Qt values. Calls on a connection borrow the raw handle that QtSql's open QODBC
 * driver or result holds and never free it; handles allocated here are freed by the function that
 * allocated them. A missing library, another driver, a closed connection or a failed call ends in
 * an empty, false or -1 result, so callers need no check beforehand. State readers depend on
 * order: they must run before another ODBC call on the same handle replaces its diagnostics.
 */
#include "platform/db/OdbcDriverManager.h"

#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>

namespace {

// The pointer types are taken from the ODBC headers with decltype, which needs the declarations
// but no linking. The table may be used only while ok is true; getConnectAttr stands outside ok
// and needs its own null check.
struct Api {
    decltype(&::SQLAllocHandle) allocHandle = nullptr;
    decltype(&::SQLFreeHandle) freeHandle = nullptr;
    decltype(&::SQLSetEnvAttr) setEnvAttr = nullptr;
    decltype(&::SQLDataSources) dataSources = nullptr;
    decltype(&::SQLGetInfo) getInfo = nullptr;
    decltype(&::SQLStatistics) statistics = nullptr;
    decltype(&::SQLFetch) fetch = nullptr;
    decltype(&::SQLGetData) getData = nullptr;
    decltype(&::SQLGetDiagRec) getDiagRec = nullptr;
    decltype(&::SQLGetConnectAttr) getConnectAttr = nullptr;
    bool ok = false;
};

const Api &api()
{
    // The static initialiser runs once, even when threads meet here together, and its outcome
    // stays for the life of the process: a library that failed to load is not tried again.
    static const Api loaded = [] {
        Api a;
        // The 2 is the library's major version, so on Linux libodbc.so.2 is loaded and no
        // development symlink is needed.
        static QLibrary lib(QStringLiteral("odbc"), 2);
        if (!lib.load())
            return a;
        a.allocHandle = reinterpret_cast<decltype(a.allocHandle)>(lib.resolve("SQLAllocHandle"));
        a.freeHandle = reinterpret_cast<decltype(a.freeHandle)>(lib.resolve("SQLFreeHandle"));
        a.setEnvAttr = reinterpret_cast<decltype(a.setEnvAttr)>(lib.resolve("SQLSetEnvAttr"));
        a.dataSources = reinterpret_cast<decltype(a.dataSources)>(lib.resolve("SQLDataSources"));
        a.getInfo = reinterpret_cast<decltype(a.getInfo)>(lib.resolve("SQLGetInfo"));
        a.statistics = reinterpret_cast<decltype(a.statistics)>(lib.resolve("SQLStatistics"));
        a.fetch = reinterpret_cast<decltype(a.fetch)>(lib.resolve("SQLFetch"));
        a.getData = reinterpret_cast<decltype(a.getData)>(lib.resolve("SQLGetData"));
        a.getDiagRec = reinterpret_cast<decltype(a.getDiagRec)>(lib.resolve("SQLGetDiagRec"));
        a.getConnectAttr = reinterpret_cast<decltype(a.getConnectAttr)>(lib.resolve("SQLGetConnectAttr"));
        // getConnectAttr is left out on purpose: without it only ConnectionDead loses its answer,
        // while the other calls keep working.
        a.ok = a.statistics && a.fetch && a.getData && a.allocHandle && a.freeHandle && a.setEnvAttr &&
               a.dataSources && a.getInfo && a.getDiagRec;
        return a;
    }();
    return loaded;
}

using GetProfileString = int (*)(const char *, const char *, const char *, char *, int, const char *);

// The set-up library's reader of data-source settings; null without it.
GetProfileString profileReader()
{
    static const GetProfileString reader = [] {
        static QLibrary lib(QStringLiteral("odbcinst"), 2);
        return lib.load() ? reinterpret_cast<GetProfileString>(lib.resolve("SQLGetPrivateProfileString"))
                          : GetProfileString(nullptr);
    }();
    return reader;
}

// SQL_SUCCESS_WITH_INFO counts as success because the call did its work and only left a warning,
// such as text cut to fit the buffer.
bool succeeded(SQLRETURN r)
{
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

// Compares the driver's class name, as the driver's class lives in a plugin the program does not
// link. The handle casts below rely on this test.
bool isOdbc(const QSqlDriver *driver)
{
    return driver && qstrcmp(driver->metaObject()->className(), "QODBCDriver") == 0;
}

// The ODBC handle a QODBC driver or result hands out; null when there is none.
SQLHANDLE odbcHandle(const QVariant &handle)
{
    if (!handle.isValid() || !handle.constData())
        return nullptr;
    // The variant stores the handle itself, so constData points at the handle and has to be read
    // through once.
    return *static_cast<SQLHANDLE const *>(handle.constData());
}

// The connection handle of an open QODBC connection; null when there is none.
SQLHDBC connectionHandle(const QSqlDriver *driver)
{
    if (!isOdbc(driver) || !driver->isOpen())
        return nullptr;
    return odbcHandle(driver->handle());
}

// A closed or invalid connection is turned away before its driver is looked at.
SQLHDBC connectionHandle(const QSqlDatabase &db)
{
    return db.isOpen() ? connectionHandle(db.driver()) : nullptr;
}

// The SQLSTATE of the handle's first diagnostic record.
QString firstState(SQLSMALLINT handleType, SQLHANDLE handle)
{
    const Api &a = api();
    if (!a.ok || !handle)
        return {};
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLSMALLINT length = 0;
    // Record 1 is the first diagnostic; when the last call left none, SQL_NO_DATA comes back,
    // which does not count as success.
    if (!succeeded(a.getDiagRec(handleType, handle, 1, state, &native, message, sizeof message, &length)))
        return {};
    return QString::fromLatin1(reinterpret_cast<const char *>(state)).trimmed();
}

// Column `column` of the statement's current row as text; empty for Null.
QString columnText(const Api &a, SQLHSTMT statement, SQLUSMALLINT column)
{
    SQLCHAR buffer[512] = {};
    SQLLEN length = 0;
    // A value longer than 511 bytes still succeeds and comes back cut, with its closing zero in
    // place. For Null the buffer is not filled, so the length has to be looked at too.
    if (!succeeded(a.getData(statement, column, SQL_C_CHAR, buffer, sizeof buffer, &length)) ||
        length == SQL_NULL_DATA)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer));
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
    // The version must be declared before the environment is used; the driver manager refuses
    // SQLDataSources without it. The number travels in the pointer argument itself.
    a.setEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(std::uintptr_t(SQL_OV_ODBC3)), 0);
    SQLCHAR name[1024];
    SQLCHAR description[1024];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (succeeded(a.dataSources(env, direction, name, sizeof name, &nameLength, description,
                                   sizeof description, &descriptionLength))) {
        // The reported length is that of the whole name even when it was cut: a name of 1500 bytes
        // gives 1500, and the limit of 1023 keeps the read inside the buffer.
        const QString text = QString::fromLocal8Bit(reinterpret_cast<const char *>(name),
                                                    qMin<int>(nameLength, int(sizeof name) - 1));
        if (!text.trimmed().isEmpty())
            names << text;
        direction = SQL_FETCH_NEXT;
    }
    a.freeHandle(SQL_HANDLE_ENV, env);
    return names;
}

QString OdbcDriverManager::DataSourceSetting(const QString &dataSource, const QString &key)
{
    const GetProfileString read = profileReader();
    if (!read || dataSource.trimmed().isEmpty() || key.isEmpty())
        return {};
    char value[4096] = {};
    // The empty default makes a missing entry return length 0, which becomes an empty string
    // below.
    const int length = read(dataSource.trimmed().toLocal8Bit().constData(), key.toLocal8Bit().constData(), "",
                            value, int(sizeof value), "odbc.ini");
    return length > 0 ? QString::fromLocal8Bit(value, qMin<int>(length, int(sizeof value) - 1)) : QString();
}

int OdbcDriverManager::SetConnectionPooling(bool enable)
{
    const Api &a = api();
    if (!a.ok)
        return -1;
    const std::uintptr_t value = enable ? SQL_CP_ONE_PER_DRIVER : SQL_CP_OFF;
    // The null environment handle makes the attribute count for the process and not for one
    // environment.
    return a.setEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(value),
                        SQL_IS_INTEGER);
}

QString OdbcDriverManager::DbmsName(const QSqlDatabase &db)
{
    return db.isOpen() ? DbmsName(db.driver()) : QString();
}

QString OdbcDriverManager::DbmsName(const QSqlDriver *driver)
{
    const Api &a = api();
    SQLHDBC dbc = a.ok ? connectionHandle(driver) : nullptr;
    if (!dbc)
        return {};
    SQLCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(a.getInfo(dbc, SQL_DBMS_NAME, buffer, sizeof buffer, &length)))
        return {};
    return QString::fromLocal8Bit(reinterpret_cast<const char *>(buffer));
}

QString OdbcDriverManager::StatementState(const QSqlQuery &query)
{
    if (!isOdbc(query.driver()) || !query.result())
        return {};
    return firstState(SQL_HANDLE_STMT, odbcHandle(query.result()->handle()));
}

QString OdbcDriverManager::ConnectionState(const QSqlDriver *driver)
{
    return firstState(SQL_HANDLE_DBC, connectionHandle(driver));
}

bool OdbcDriverManager::ConnectionDead(const QSqlDriver *driver)
{
    const Api &a = api();
    // A missing SQLGetConnectAttr is answered like an unknown state: false, so false does not
    // prove that the connection lives.
    SQLHDBC dbc = a.ok && a.getConnectAttr ? connectionHandle(driver) : nullptr;
    if (!dbc)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    return succeeded(a.getConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

QList<QStringList> OdbcDriverManager::UniqueIndexes(const QSqlDatabase &db, const QString &table)
{
    QList<QStringList> indexes;
    const Api &a = api();
    SQLHDBC dbc = a.ok ? connectionHandle(db) : nullptr;
    if (!dbc)
        return indexes;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!succeeded(a.allocHandle(SQL_HANDLE_STMT, dbc, &statement)))
        return indexes;
    // Splits at the last dot: "public.person" gives schema "public" and name "person". Without a
    // dot, mid(0) keeps the whole text as the name and the schema is passed as null, which leaves
    // it unrestricted.
    const int dot = table.lastIndexOf(QLatin1Char('.'));
    QByteArray schema = dot < 0 ? QByteArray() : table.left(dot).toUtf8();
    QByteArray name = table.mid(dot + 1).toUtf8();
    const SQLRETURN r = a.statistics(
        statement, nullptr, 0, schema.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR *>(schema.data()),
        SQLSMALLINT(schema.isEmpty() ? 0 : SQL_NTS), reinterpret_cast<SQLCHAR *>(name.data()), SQL_NTS,
        SQL_INDEX_UNIQUE, SQL_QUICK);
    if (succeeded(r)) {
        // Result columns: 4 NON_UNIQUE, 6 INDEX_NAME, 7 TYPE, 8 ORDINAL_POSITION, 9 COLUMN_NAME; the rows of
        // one index come together, in column order.
        QString current;
        while (succeeded(a.fetch(statement))) {
            // The columns are read in rising order because many ODBC drivers do not let SQLGetData
            // go back to an earlier one.
            const QString nonUnique = columnText(a, statement, 4);
            const QString index = columnText(a, statement, 6);
            const QString type = columnText(a, statement, 7);
            const QString column = columnText(a, statement, 9);
            // Type 0 is the row of statistics on the table itself, which belongs to no index. An
            // empty column name gives nothing to list.
            if (type == QLatin1String("0") || column.isEmpty() || nonUnique == QLatin1String("1"))
                continue;
            // A change of name starts a new list: rows (a, x), (a, y), (b, z) give [x, y] and [z].
            // The test for an empty list covers a first index without a name, which would equal
            // the still empty current.
            if (indexes.isEmpty() || index != current)
                indexes.append(QStringList());
            current = index;
            indexes.last() << column;
        }
    }
    // Reached after a failed SQLStatistics too, so the statement never outlives the call.
    a.freeHandle(SQL_HANDLE_STMT, statement);
    return indexes;
}

/*
 * Gives the program its shared helpers for schema lookups, ODBC, stored settings, user and machine
 * names, ids and screen size. The table and column checks go through GetCachedSchema, which keeps
 * one SchemaCache in the program state, and they compare names without regard to case. The user
 * and machine names are each split in two: one function reads the system, the other decides from
 * the values passed in, so the choice can be tested without touching the real environment.
 */
#include "base/state/modGlobals.h"

#include "base/errors/ErrorBoundary.h"
#include "platform/system/ProgramError.h"
#include "base/errors/ErrorText.h"
#include "platform/db/OdbcDriverManager.h"
#include "base/state/ProgramState.h"
#include "platform/system/RegistrySettings.h"
#include "platform/db/SchemaCache.h"
#include "platform/db/SchemaRecordset.h"
#include "base/errors/modMessaging.h"

#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace modGlobals {

namespace {

// The request kind that reads a connection's whole table list.
const QString kTableList = QStringLiteral("TableList");

// Databases differ in the case they report names in, so "Tasks" and "TASKS" must count as the same
// name.
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Stops at the first match and writes dataType only then; the caller's value stays untouched when
// the column is missing. No rows at all gives false. A null dataType asks for the existence alone.
bool findColumn(ProgramState &state, const QString &columnName, const QString &tableName,
                const QString &connectionName, int *dataType)
{
    const auto rows = GetCachedSchema(state, SchemaCache::Column, connectionName, tableName);
    bool found = false;
    for (int row = 0; rows && row < rows->Count() && !found; ++row) {
        if (sameText(rows->Text(row, "COLUMN_NAME"), columnName)) {
            found = true;
            if (dataType)
                *dataType = rows->Value(row, "DATA_TYPE").toInt();
        }
    }
    if (rows && rows->IsOpen())
        rows->Close();
    return found;
}

} // namespace

// The cache is made on the first request and kept in the state for later ones. An objectName of
// nullopt asks without naming an object, as TableExists does for the whole list.
std::shared_ptr<SchemaRecordset> GetCachedSchema(ProgramState &state, const QString &kind,
                                                 const QString &connectionName,
                                                 const std::optional<QString> &objectName)
{
    if (!state.schemaCache)
        state.schemaCache = std::make_unique<SchemaCache>();
    return state.schemaCache->Get(kind, connectionName, objectName);
}

bool TableExists(ProgramState &state, const QString &tableName, const QString &connectionName)
{
    const auto rows = GetCachedSchema(state, kTableList, connectionName);
    // Exactly one dot means schema and table: "gis.Tasks" is compared with both columns joined,
    // while "Tasks" matches a table of that name in any schema.
    const bool qualified = tableName.count(QLatin1Char('.')) == 1;
    bool found = false;
    for (int row = 0; rows && row < rows->Count() && !found; ++row) {
        const QString name = qualified ? rows->Text(row, "TABLE_SCHEMA") + '.' + rows->Text(row, "TABLE_NAME")
                                       : rows->Text(row, "TABLE_NAME");
        found = sameText(name, tableName);
    }
    if (rows && rows->IsOpen())
        rows->Close();
    return found;
}

// Passes no place for the data type, since only the existence is asked.
bool ColumnExists(ProgramState &state, const QString &columnName, const QString &tableName,
                  const QString &connectionName)
{
    return findColumn(state, columnName, tableName, connectionName, nullptr);
}

QStringList GetODBCDataSources()
{
    return SortCollection(OdbcDriverManager::DataSourceNames(), CompareText);
}

// Returns 0 on success with errorText empty, -1 when the driver manager could not be loaded, and
// another number when it refused or an exception was caught. Nothing derived from std::exception
// thrown by the switch itself reaches the caller.
short ToggleODBCConnectionPooling(ProgramState &state, bool enable, QString &errorText,
                                  const PoolingSwitch &setPooling)
{
    const QString procedure = QStringLiteral("modGlobals.ToggleODBCConnectionPooling");
    errorText.clear();
    int result = 0;
    try {
        // A setPooling that is given replaces the driver manager's own call, so both failure texts
        // can be reached without it.
        result = setPooling ? setPooling(enable) : OdbcDriverManager::SetConnectionPooling(enable);
    } catch (const std::exception &e) {
        // Numbered as the error boundary numbers it; the result only says the switch failed.
        errorText = ErrorBoundary::Text(state, e, ErrorText::Kind::Function, procedure);
        return short(ErrorNumber::InvalidProcedureCall);
    }
    if (result == -1)
        errorText = ErrorText::Standard(
            state, result, QStringLiteral("The ODBC driver manager (libodbc.so.2) could not be loaded."),
            ErrorText::Kind::Function, procedure);
    else if (result != 0)
        errorText = ErrorText::Standard(
            state, result, QStringLiteral("The ODBC driver manager refused to change connection pooling."),
            ErrorText::Kind::Function, procedure);
    return short(result);
}

QString GetRegSettings(const QString &key, const QString &defaultValue)
{
    return RegistrySettings().Get(key, defaultValue);
}

void SaveRegSettings(ProgramState &state, const QString &key, const QString &value)
{
    // Opened only to ask whether the user's settings can be written; the value itself goes through
    // RegistrySettings. Asking first lets a failure be reported before anything is saved.
    const QSettings target(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("MarrowbyAdmin"),
                           QStringLiteral("MarrowbyAdmin"));
    if (!target.isWritable()) {
        ErrorBoundary::Report(state, ProgramError(ErrorNumber::FileAccessError),
                              QStringLiteral("modGlobals:SaveRegSettings"),
                              {.form = ErrorBoundary::Form::Module});
        return;
    }
    RegistrySettings().Save(key, value);
}

// The first non-empty value wins: USERNAME, then USER, then the account name. With USERNAME empty
// and USER "clerk" the result is "clerk"; with all three empty it is "<UNKNOWN>".
QString LogonName(const QProcessEnvironment &environment, const QString &accountName)
{
    for (const char *variable : {"USERNAME", "USER"}) {
        const QString name = environment.value(QLatin1String(variable));
        if (!name.isEmpty())
            return name;
    }
    return accountName.isEmpty() ? QStringLiteral("<UNKNOWN>") : accountName;
}

QString GetWindowsUserName()
{
    // getpwuid gives null when the user id has no account entry. The entry belongs to the C
    // library and a later call may overwrite it, so the name is copied into a QString at once.
    const passwd *entry = getpwuid(getuid());
    const QString accountName = entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString();
    return LogonName(QProcessEnvironment::systemEnvironment(), accountName);
}

// A USERDOMAIN that is set takes precedence over the host name, which serves only when it is
// missing or empty.
QString MachineName(const QProcessEnvironment &environment, const QString &hostName)
{
    const QString domain = environment.value(QStringLiteral("USERDOMAIN"));
    return domain.isEmpty() ? hostName : domain;
}

QString GetMachineName()
{
    return MachineName(QProcessEnvironment::systemEnvironment(), QSysInfo::machineHostName());
}

QString NewGuidString()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return {};
    // Id128 leaves out braces and hyphens, so the result is 32 upper-case hex digits.
    return id.toString(QUuid::Id128).toUpper();
}

// Measures the whole virtual desktop, not the primary screen alone: two screens of 1920 side by
// side give 3840. Without a screen the result is 0.
long GetVirtualScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().width() : 0;
}

long GetVirtualScreenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().height() : 0;
}

// Each string is its own sort key here; the template overload does the sorting.
QStringList SortCollection(const QStringList &items, int compareMode)
{
    return SortCollection<QString>(items, compareMode, [](const QString &s) { return s; });
}

} // namespace modGlobals

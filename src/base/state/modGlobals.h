#pragma once

// Shared helpers: schema questions through the schema cache, the ODBC data
// sources and connection pooling, the per-user settings, the user name, GUID
// texts, the virtual screen and sorting.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class QProcessEnvironment;
class SchemaRecordset;
struct ProgramState;

namespace modGlobals {

// The schema rows of a request through the program's schema cache (see
// SchemaCache); nullptr when nothing could be read.
std::shared_ptr<SchemaRecordset> GetCachedSchema(ProgramState &state, const QString &kind,
                                                 const QString &connectionName,
                                                 const std::optional<QString> &objectName = std::nullopt);
// The table exists. "owner.table" compares owner and name; a name without a
// point matches a table of that name under any owner; letter case is ignored.
bool TableExists(ProgramState &state, const QString &tableName, const QString &connectionName);
// The table has the column, letter case ignored.
bool ColumnExists(ProgramState &state, const QString &columnName, const QString &tableName,
                  const QString &connectionName);

// Names of all ODBC data sources, sorted ascending with letter case ignored.
QStringList GetODBCDataSources();
// The switch of process-wide ODBC connection pooling: the driver manager's
// result code, 0 on success, -1 when its library is missing.
using PoolingSwitch = std::function<int(bool enable)>;
// Turns process-wide ODBC connection pooling on or off; 0 means success,
// otherwise errorText holds the error text. Raises nothing. `setPooling`
// stands in for the driver manager in tests.
short ToggleODBCConnectionPooling(ProgramState &state, bool enable, QString &errorText,
                                  const PoolingSwitch &setPooling = {});

// The per-user setting of the key in "Settings", or the default.
QString GetRegSettings(const QString &key, const QString &defaultValue);
void SaveRegSettings(ProgramState &state, const QString &key, const QString &value);

// The logon name of the user: USERNAME, else USER, else the account
// database; "<UNKNOWN>" when none gives it. The one place the program reads
// the user's name.
QString GetWindowsUserName();
// The same choice over a given environment and account-database name.
QString LogonName(const QProcessEnvironment &environment, const QString &accountName);
// The machine the user works at, written beside the user's name: USERDOMAIN,
// else the host name. The one place the program reads it.
QString GetMachineName();
// The same choice over a given environment and host name.
QString MachineName(const QProcessEnvironment &environment, const QString &hostName);
// A new GUID as 32 upper-case hexadecimal digits.
QString NewGuidString();
long GetVirtualScreenWidth();
long GetVirtualScreenHeight();

// Comparison modes of SortCollection.
constexpr int CompareBinary = 0;
constexpr int CompareText = 1;

// A new list in ascending order of the items' keys; items with equal keys keep
// their order. The input is left unchanged.
template <typename T>
QList<T> SortCollection(const QList<T> &items, int compareMode,
                        const std::function<QString(const T &)> &keyOf)
{
    QList<T> sorted = items;
    const Qt::CaseSensitivity cs = compareMode == CompareText ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const T &a, const T &b) { return keyOf(a).compare(keyOf(b), cs) < 0; });
    return sorted;
}
QStringList SortCollection(const QStringList &items, int compareMode);

} // namespace modGlobals

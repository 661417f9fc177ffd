/*
 * Finds the Users row of a logon name, adds it when there is none, and turns failures into a
 * reported error with id 0. The short GetUserID takes the name from Windows and hands over to the
 * longer one, which does the error handling around findOrAdd. Busy and read-only registers are the
 * exception: those errors go on to the caller.
 */
#include "base/state/CurrentUser.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/modGlobals.h"
#include "base/sql/ProjectSql.h"
#include "base/errors/modMessaging.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/LostConnection.h"
#include "platform/db/QueryRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString Unknown = "<UNKNOWN>";

} // namespace

long CurrentUser::GetUserID(ProgramState &state, bool *toldPlainly)
{
    return GetUserID(state, modGlobals::GetWindowsUserName(), toldPlainly);
}

long CurrentUser::GetUserID(ProgramState &state, const QString &logonName, bool *toldPlainly)
{
    // Cleared first, so a successful call or a rethrown error never leaves an earlier call's true
    // behind.
    if (toldPlainly)
        *toldPlainly = false;
    QString userName = logonName;
    const QString domain = modGlobals::GetMachineName();
    // An empty name shares the one "<UNKNOWN>" row and so meets the warning test below as well.
    if (userName.isEmpty())
        userName = Unknown;
    try {
        const long id = findOrAdd(state, userName, domain);
        if (userName == Unknown)
            modMessaging::ShowWarning(state,
                                      "Unable to determine user name.\r\nThe user for tasks will be set to "
                                      "<UNKNOWN>.");
        return id;
    } catch (const std::exception &e) {
        // A register busy with another program's work, or one that may only
        // be read, is no fault of the Users table: the start tells it in its
        // own words.
        const long number = ErrorBoundary::NumberOf(e);
        // Tested before the report, so the caller that receives the error is the first to tell it.
        if (DatabaseError::IsBusyNumber(number) || number == ErrorNumber::RegisterReadOnly)
            throw;
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function, "frmStart.GetUserID");
        const auto *database = dynamic_cast<const DatabaseError *>(&e);
        if (toldPlainly)
            *toldPlainly = (database && database->HasPlainWords()) ||
                           DatabaseError::IsRegisterFileNumber(number) ||
                           LostConnection::IsLostNumber(number);
    }
    return 0;
}

long CurrentUser::findOrAdd(ProgramState &state, const QString &userName, const QString &domain)
{
    // The user name and domain come from outside the program: they reach the
    // statements as bound values, never inside the SQL text.
    const ProjectSql project(state);
    const QString select =
        project.Statement("SELECT {colUsersID} FROM {tblUsers} WHERE {colUsersUserName} = ?");
    {
        // The inner block ends this query before the INSERT runs on the same connection.
        QSqlQuery found = project.Select(select, {userName});
        if (QueryRows::Next(found))
            return found.value(0).toLongLong();
    }
    // The machine is stored but never compared: a user who later starts on another machine gets
    // the existing row, with its first machine unchanged.
    project.Change(
        project.Statement("INSERT INTO {tblUsers} ({colUsersUserName},{colUsersMachine}) VALUES (?,?)"),
        {userName, domain});
    // The new id is read back by name with the same SELECT; if no row appears, the error thrown
    // here ends in GetUserID as a report and 0.
    QSqlQuery added = project.Select(select, {userName});
    if (!QueryRows::Next(added))
        throw DatabaseError(ErrorNumber::NoCurrentRecord, ErrorNumber::Text(ErrorNumber::NoCurrentRecord),
                            select);
    return added.value(0).toLongLong();
}

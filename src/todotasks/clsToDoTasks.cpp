/*
 * Moves the tasks of an outside to-do table between their states with conditional statements and
 * remembers the one task checked out. Initialize has to succeed before the task actions touch the
 * table. CheckOutTask then claims a task and loads its fields, which ReleaseTask and FinalizeTask
 * use and clear, while IgnoreTask and DeleteTask work on any task by its id. These last four write
 * through changeAsExpected, which compares the changed rows with the number known before. Errors
 * in the task actions end in ErrorBoundary::Report instead of reaching the caller, and Changed
 * tells listeners to read the table again.
 */
#include "todotasks/clsToDoTasks.h"

#include "platform/db/QueryRows.h"
#include "platform/system/ErrorNumbers.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/state/modGlobals.h"
#include "base/errors/modMessaging.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SchemaReader.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/TransactionGuard.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

// The settings must spell these names exactly, because readSetting compares them with letter case;
// column() finds them in a row in any case.
const QString clsToDoTasks::MR_TASKID = QStringLiteral("MR_TASKID");
const QString clsToDoTasks::MR_TASKTYPE = QStringLiteral("MR_TASKTYPE");
const QString clsToDoTasks::MR_PARENT = QStringLiteral("MR_PARENT");
const QString clsToDoTasks::MR_STATUS = QStringLiteral("MR_STATUS");
const QString clsToDoTasks::MR_TIMEOPEN = QStringLiteral("MR_TIMEOPEN");
const QString clsToDoTasks::MR_USEROPEN = QStringLiteral("MR_USEROPEN");
const QString clsToDoTasks::MR_TIMECLOSE = QStringLiteral("MR_TIMECLOSE");
const QString clsToDoTasks::MR_USERCLOSE = QStringLiteral("MR_USERCLOSE");
const QString clsToDoTasks::MR_RECORDEDDATE = QStringLiteral("MR_RECORDEDDATE");

namespace {

// Takes the items two by two and drops a last one without a partner: "A:B:C" gives only (A, B),
// and an empty text gives no pair.
QList<QPair<QString, QString>> pairs(const QString &list)
{
    QList<QPair<QString, QString>> result;
    const QStringList items = list.split(QLatin1Char(':'));
    for (int i = 0; i + 1 < items.size(); i += 2)
        result.append({items.at(i), items.at(i + 1)});
    return result;
}

// The value of a column of a row read by name (any letter case, as the
// database reports it); an unknown column is an error.
QVariant column(const QVariantMap &row, const QString &name)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    throw ProgramError(ErrorNumber::ItemNotFound);
}

// Copies the rows out, so that a caller can end the query before it runs the next statement.
QList<QVariantMap> readRows(QSqlQuery &query)
{
    QList<QVariantMap> rows;
    while (QueryRows::Next(query)) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int f = 0; f < record.count(); ++f)
            row.insert(record.fieldName(f), query.value(f));
        rows << row;
    }
    return rows;
}

// Goes through double so that a status stored as a decimal compares too: "1.0" gives 1. Text that
// is not a number as a whole gives -1, which equals no Status.
int leadingStatus(const SqlDialect &dialect, const QVariant &value)
{
    bool ok = false;
    const double number = dialect.VariantToText(value).trimmed().toDouble(&ok);
    return ok ? qRound(number) : -1;
}

} // namespace

void clsToDoTasks::readSetting(const QString &setting, int &requiredCount)
{
    // For example, "x|y|Tasks|A:B|MR_STATUS:State" sets the table Tasks, maps column A to B and
    // shows MR_STATUS under the caption State. The first two fields are not read here, nor is
    // anything after the fifth.
    const QStringList fields = setting.split(QLatin1Char('|'));
    if (fields.size() < 5)
        throw ProgramError(ErrorNumber::SubscriptOutOfRange);
    m_toDoTable = fields.at(2);
    for (const auto &pair : pairs(fields.at(3)))
        m_fieldMappings.append({pair.first, pair.second, QString()});
    static const QStringList required{MR_STATUS, MR_TASKID, MR_TASKTYPE, MR_PARENT, MR_USEROPEN, MR_TIMEOPEN};
    // A repeated column has to be refused because requiredCount counts hits, not distinct names:
    // MR_STATUS twice and four other required columns would also make 6, with one of them absent.
    QSet<QString> seen;
    for (const auto &column : pairs(fields.at(4))) {
        if (seen.contains(column.first))
            throw ProgramError(ErrorNumber::DuplicateKey);
        seen.insert(column.first);
        m_displayColumns.append(column);
        if (required.contains(column.first))
            ++requiredCount;
    }
}

bool clsToDoTasks::Initialize(ProgramState &state, const QString &setting)
{
    m_state = &state;
    // readSetting only appends, so a second Initialize must start from empty lists. The row key is
    // dropped as well, since it was read for the former table.
    m_isConfigured = false;
    m_fieldMappings.clear();
    m_displayColumns.clear();
    m_rowKey.reset();
    try {
        int requiredCount = 0;
        readSetting(setting, requiredCount);
        // The 6 is the length of the required list in readSetting; the two have to change
        // together.
        if (requiredCount == 6) {
            m_currentUser = modGlobals::GetWindowsUserName();
            m_isConfigured = true;
        } else {
            modMessaging::ShowInfo(state, "The ToDo tab requires configuration, so it will not be visible.  "
                                          "To re-configure please close " +
                                              state.productTitle + " and open " + state.productTitle +
                                              " Configuration.");
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            state, e, QStringLiteral("clsToDoTasks.Initialize"),
            {.kind = ErrorText::Kind::Function, .notShown = QStringLiteral("the to-do tasks")});
    }
    return m_isConfigured;
}

QString clsToDoTasks::quoted(const QString &name) const
{
    return ProjectSql(*m_state).Quoted(name);
}

const QStringList &clsToDoTasks::RowKey()
{
    if (!m_rowKey) {
        // The empty list is stored before the schema is read, so a failed read counts as "no key"
        // and is not tried again until Initialize resets it.
        m_rowKey.emplace();
        // "owner.table", each part perhaps quoted as a statement quotes it.
        QStringList parts;
        // Strips one pair of quotes from each part, as the schema is asked for bare names:
        // "[own].[Tasks]" becomes own and Tasks.
        for (QString part : m_toDoTable.split(QLatin1Char('.'))) {
            part = part.trimmed();
            if ((part.startsWith('[') && part.endsWith(']')) || (part.startsWith('"') && part.endsWith('"')))
                part = part.mid(1, part.size() - 2);
            parts << part;
        }
        // A split yields at least one part, so there is always one to take. What remains is the
        // owner, empty for a table named without one.
        const QString table = parts.takeLast();
        try {
            const SchemaReader schema(ProjectSql(*m_state).Database().connectionName(),
                                      m_state->databaseType);
            *m_rowKey = schema.RowKey(parts.join(QLatin1Char('.')), table);
        } catch (const std::exception &) {
            // Without a key the rows keep the order of the other columns.
        }
    }
    return *m_rowKey;
}

// A key of columns A and B gives ", A, B" with both names quoted. CheckOutTask puts it behind its
// first sort column, and GetTask cuts off the leading comma and space.
QString clsToDoTasks::rowOrder()
{
    QString order;
    for (const QString &column : RowKey())
        order += ", " + quoted(column);
    return order;
}

// The times written to the table come from this computer's clock, not from the database server's.
QVariant clsToDoTasks::now() const
{
    return ProjectSql(*m_state).DateValue(QDateTime::currentDateTime());
}

QVariant clsToDoTasks::status(Status code)
{
    return qlonglong(code);
}

bool clsToDoTasks::changeAsExpected(const QString &statement, const QVariantList &values, int rows,
                                    const Refusal &refusal)
{
    const ProjectSql sql(*m_state);
    // The statement names what it expects of the rows; a change of any other
    // number of rows than the task had is undone.
    std::optional<TransactionGuard> transaction;
    // No second transaction is begun where the connection already has one; committing is then left
    // to whoever opened it.
    if (!TransactionGuard::IsOpenOn(m_state->adoConnection))
        transaction.emplace(m_state->adoConnection, m_state->databaseType);
    const int changed = sql.Change(statement, values);
    // A task known with 3 rows must change exactly 3; if 2 match, another program has altered one
    // since. The test above zero keeps a count of 0 from passing as equal to an expected 0.
    if (changed > 0 && changed == rows) {
        if (transaction)
            transaction->Commit();
        return true;
    }
    // Rolling back comes before the explanation, so that the task is read again without this
    // change in it and the transaction is not held open while a message box waits.
    if (transaction)
        transaction->Rollback();
    explainLostChange(refusal);
    return false;
}

void clsToDoTasks::explainLostChange(const Refusal &refusal)
{
    // GetTask has already reported a failed read, and without rows there is nothing to tell the
    // user about the task.
    const TaskRows task = GetTask(refusal.taskId);
    if (!task.read)
        return;
    // This word stays when the status found is none of the four known ones.
    QString happened = QStringLiteral("changed");
    if (task.rows.isEmpty()) {
        happened = QStringLiteral("deleted");
    } else {
        const SqlDialect &dialect = *m_state->sqlDialect;
        // The first row speaks for the whole task, in its status and in the user named.
        const QVariantMap &first = task.rows.first();
        // Gives " by the user, U1," for a stored name U1. An empty name gives nothing, so the
        // sentence still reads on: "it has been opened in the meantime".
        const auto byUser = [&](const QString &name) {
            const QString user = dialect.VariantToText(column(first, name));
            return user.isEmpty() ? QString() : " by the user, " + user + ",";
        };
        switch (leadingStatus(dialect, column(first, MR_STATUS))) {
        // ReleaseTask sets MR_USEROPEN to NULL, so there is no user to name for a task that went
        // back.
        case Pending:
            happened = QStringLiteral("returned to pending");
            break;
        case Open:
            happened = "opened" + byUser(MR_USEROPEN);
            break;
        case Finalized:
            happened = "finalized" + byUser(MR_USERCLOSE);
            break;
        case Ignored:
            happened = "ignored" + byUser(MR_USERCLOSE);
            break;
        default:
            break;
        }
    }
    modMessaging::ShowInfo(*m_state,
                           "Unable to " + refusal.action + " the ToDo task " + refusal.taskId +
                               ", because it has been " + happened + " in the meantime.",
                           refusal.caption);
}

// In SQL "= NULL" matches no row, so a Null status needs its own test and adds no value. Otherwise
// one value is appended; call this after the values of all earlier question marks are in the list,
// and place its text behind them.
QString clsToDoTasks::statusIs(const QVariant &status, QVariantList &values) const
{
    if (status.isNull())
        return quoted(MR_STATUS) + " IS NULL";
    values << status;
    return quoted(MR_STATUS) + " = ?";
}

// Appends Open and then the user, in the order of its two question marks, so its text must come
// last in a statement whose other values are already listed.
QString clsToDoTasks::heldByTheUser(QVariantList &values) const
{
    values << status(Open) << m_currentUser;
    return quoted(MR_STATUS) + " = ? AND " + quoted(MR_USEROPEN) + " = ?";
}

void clsToDoTasks::refresh()
{
    emit Changed();
}

// Clearing the id is what makes TaskIsOpen false. The values in m_fieldMappings stay until the
// next check-out overwrites them.
void clsToDoTasks::forgetOpenTask()
{
    m_openTaskID.clear();
    m_openTaskRows = 0;
    m_taskType.clear();
    m_taskParents.clear();
}

// Needs at least one row. The id, type and mapped values come from the first row, the parents from
// every row: parents P1, empty and P1 give P1 twice. A mapped column the table lacks throws from
// column(), and CheckOutTask then gives the task back.
void clsToDoTasks::takeOpenTask(const QList<QVariantMap> &rows)
{
    const SqlDialect &dialect = *m_state->sqlDialect;
    const QVariantMap &first = rows.first();
    m_openTaskID = dialect.VariantToText(column(first, MR_TASKID));
    m_taskType = dialect.VariantToText(column(first, MR_TASKTYPE));
    for (FieldMapping &mapping : m_fieldMappings)
        mapping.Value = dialect.VariantToText(column(first, mapping.SourceColumn));
    for (const QVariantMap &row : rows) {
        const QVariant parent = column(row, MR_PARENT);
        if (!dialect.VariantToText(parent).isEmpty())
            m_taskParents << parent;
    }
}

bool clsToDoTasks::CheckOutTask(const QString &taskId)
{
    if (!m_isConfigured)
        return false;
    // Only one task can be open at a time. If the user declines, the current task stays checked
    // out and nothing changes.
    if (TaskIsOpen()) {
        if (!modMessaging::AskYesNo(
                *m_state,
                "A task is already open.\r\nDo you want to abort the current task to open "
                "another task?",
                "Abort Open Task"))
            return false;
        ReleaseTask();
    }
    // takeOpenTask appends to the parents, so they have to be empty before a new task is read.
    forgetOpenTask();
    const ProjectSql sql(*m_state);
    // Tells the catch below whether the table already shows the task as open, in which case it
    // must be undone there.
    bool claimed = false;
    try {
        // One statement claims the task: a waiting task, or one this user
        // still holds from an earlier run. Its row count decides.
        const QString claim =
            sql.Convert("UPDATE " + quoted(m_toDoTable) + " SET " + quoted(MR_STATUS) + " = ?, " +
                        quoted(MR_TIMEOPEN) + " = ?, " + quoted(MR_USEROPEN) + " = ? WHERE " +
                        quoted(MR_TASKID) + " = ? AND (" + quoted(MR_STATUS) + " = ? OR (" +
                        quoted(MR_STATUS) + " = ? AND " + quoted(MR_USEROPEN) + " = ?))");
        // The seven values follow the question marks: Open, the time and the user to set, the task
        // id, Pending for a waiting task, then Open and the user for one still held.
        const int changed = sql.Change(claim, {status(Open), now(), m_currentUser, taskId, status(Pending),
                                               status(Open), m_currentUser});
        if (changed <= 0) {
            explainRefusedCheckOut(taskId);
            return false;
        }
        claimed = true;
        // A release or finalize must later change this same number of rows, so it is kept as soon
        // as the claim succeeds, before anything else can fail.
        m_openTaskRows = changed;
        // The rows in the order they were stored: the first parent is the
        // same on every database, however it keeps them.
        const QString statement =
            sql.Convert("SELECT * FROM " + quoted(m_toDoTable) + " WHERE " + quoted(MR_TASKID) + " = ? AND " +
                        quoted(MR_STATUS) + "=? ORDER BY " + quoted(MR_TASKID) + " ASC" + rowOrder());
        QList<QVariantMap> rows;
        {
            // The inner block ends the query once its rows are copied, so it is no longer active
            // on the connection if a later step fails and the task has to be released.
            QSqlQuery read = sql.Select(statement, {taskId, status(Open)});
            rows = readRows(read);
        }
        ProjectSql::WhileReading(statement, [&] {
            // The claim changed rows, yet none is open now. The throw leads to the catch, which
            // tries to release the task.
            if (rows.isEmpty())
                throw ProgramError(ErrorNumber::NoCurrentRecord);
            takeOpenTask(rows);
        });
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            *m_state, e, QStringLiteral("clsToDoTasks.CheckOutTask"),
            {.kind = ErrorText::Kind::Function, .notShown = QStringLiteral("the to-do task")});
        // A task claimed but not read goes back to waiting.
        if (claimed) {
            // ReleaseTask does nothing without an open id, and the failure may have come before
            // takeOpenTask set it.
            m_openTaskID = taskId;
            ReleaseTask();
        }
        forgetOpenTask();
        return false;
    }
    refresh();
    return true;
}

void clsToDoTasks::explainRefusedCheckOut(const QString &taskId)
{
    const TaskRows task = GetTask(taskId);
    if (!task.read)
        return;
    if (task.rows.isEmpty()) {
        modMessaging::ShowWarning(*m_state, "Task record not found in the " + m_toDoTable + " table.");
        return;
    }
    const SqlDialect &dialect = *m_state->sqlDialect;
    // A task can have several rows, and the first open one names the holder. If none is open, as
    // when all are finalized, the loop falls through to the warning below.
    for (const QVariantMap &row : task.rows) {
        if (leadingStatus(dialect, column(row, MR_STATUS)) != Open)
            continue;
        const QString user = dialect.VariantToText(column(row, MR_USEROPEN));
        modMessaging::ShowInfo(*m_state,
                               "Unable to open the current task, because it is already opened by the user, " +
                                   user + ".",
                               "Task Already Open");
        return;
    }
    modMessaging::ShowWarning(*m_state, "Task record not found in the " + m_toDoTable + " table.");
}

void clsToDoTasks::ReleaseTask()
{
    if (m_isConfigured && TaskIsOpen()) {
        try {
            const ProjectSql sql(*m_state);
            // The list grows in the order of the question marks: Pending and the id here, then
            // Open and the user from heldByTheUser.
            QVariantList values{status(Pending), m_openTaskID};
            const QString held = heldByTheUser(values);
            changeAsExpected(sql.Convert("UPDATE " + quoted(m_toDoTable) + " SET " + quoted(MR_STATUS) +
                                         " = ?, " + quoted(MR_TIMEOPEN) + " = NULL, " + quoted(MR_USEROPEN) +
                                         " = NULL WHERE " + quoted(MR_TASKID) + " = ? AND " + held),
                             values, m_openTaskRows, {"release", m_openTaskID, "Release Not Allowed"});
        } catch (const std::exception &e) {
            ErrorBoundary::Report(
                *m_state, e, QStringLiteral("clsToDoTasks.ReleaseTask"),
                {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the to-do task")});
        }
    }
    // Runs whether or not the change was kept, so after a refusal or an error the program no
    // longer regards the task as open.
    forgetOpenTask();
    if (m_isConfigured)
        refresh();
}

void clsToDoTasks::FinalizeTask()
{
    if (m_isConfigured) {
        try {
            if (TaskIsOpen()) {
                const ProjectSql sql(*m_state);
                // Three values to set and the id come first; heldByTheUser adds the last two, so
                // the task is finalized only while this user still holds it.
                QVariantList values{now(), m_currentUser, status(Finalized), m_openTaskID};
                const QString held = heldByTheUser(values);
                changeAsExpected(sql.Convert("UPDATE " + quoted(m_toDoTable) + " SET " +
                                             quoted(MR_TIMECLOSE) + " = ?, " + quoted(MR_USERCLOSE) +
                                             " = ?, " + quoted(MR_STATUS) + " = ? WHERE " +
                                             quoted(MR_TASKID) + " = ? AND " + held),
                                 values, m_openTaskRows, {"finalize", m_openTaskID, "Finalize Not Allowed"});
            }
        } catch (const std::exception &e) {
            ErrorBoundary::Report(
                *m_state, e, QStringLiteral("clsToDoTasks.FinalizeTask"),
                {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the to-do task")});
        }
    }
    // Also reached with no task open: nothing is written then, but a configured queue still emits
    // Changed.
    forgetOpenTask();
    if (m_isConfigured)
        refresh();
}

clsToDoTasks::TaskRows clsToDoTasks::GetTask(const QString &taskId)
{
    TaskRows task;
    if (!m_isConfigured)
        return task;
    try {
        const ProjectSql sql(*m_state);
        // The key order makes the first row the same at each read, which matters because callers
        // judge the task by it. Without a key the whole ORDER BY is left out; with one, mid(2)
        // turns ", A, B" into "A, B".
        const QString statement =
            sql.Convert("SELECT * FROM " + quoted(m_toDoTable) + " WHERE " + quoted(MR_TASKID) + " = ?" +
                        (RowKey().isEmpty() ? QString() : " ORDER BY " + rowOrder().mid(2)));
        QSqlQuery read = sql.Select(statement, {taskId});
        task.rows = readRows(read);
        // Set only after all rows are copied, so callers can tell a task that does not exist
        // (read, no rows) from a read that failed and was reported.
        task.read = true;
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            *m_state, e, QStringLiteral("clsToDoTasks.GetTask"),
            {.kind = ErrorText::Kind::Function, .notShown = QStringLiteral("the to-do task")});
    }
    return task;
}

bool clsToDoTasks::foundOrWarned(const TaskRows &task)
{
    if (task.read && !task.rows.isEmpty())
        return true;
    modMessaging::ShowWarning(*m_state, "Task record not found in the " + m_toDoTable + " table.");
    return false;
}

bool clsToDoTasks::refusedAsOpen(const TaskRows &task, const QString &text, const QString &caption)
{
    // Takes the first row without a test, so foundOrWarned has to pass before this is called.
    if (leadingStatus(*m_state->sqlDialect, column(task.rows.first(), MR_STATUS)) != Open)
        return false;
    modMessaging::ShowInfo(*m_state, text, caption);
    return true;
}

void clsToDoTasks::IgnoreTask(const QString &taskId)
{
    if (!m_isConfigured)
        return;
    try {
        const TaskRows task = GetTask(taskId);
        if (!foundOrWarned(task) ||
            refusedAsOpen(task, "This task is open and cannot be ignored.", "Ignore Not Allowed"))
            return;
        const ProjectSql sql(*m_state);
        QVariantList values{status(Ignored), now(), m_currentUser, taskId};
        // Ties the update to the status just read. If another program opens the task in between,
        // its status goes from 0 to 1, the condition matches no row and the user is told who
        // opened it.
        const QString asRead = statusIs(column(task.rows.first(), MR_STATUS), values);
        // The expected count is all rows of the task, while the condition matches those with the
        // first row's status. With 3 rows of which one differs, 2 change and the update is
        // refused.
        changeAsExpected(sql.Convert("UPDATE " + quoted(m_toDoTable) + " SET " + quoted(MR_STATUS) +
                                     " = ?, " + quoted(MR_TIMEOPEN) + " = NULL, " + quoted(MR_TIMECLOSE) +
                                     " = ?, " + quoted(MR_USEROPEN) + " = NULL, " + quoted(MR_USERCLOSE) +
                                     " = ? WHERE " + quoted(MR_TASKID) + " = ? AND " + asRead),
                         values, int(task.rows.size()), {"ignore", taskId, "Ignore Not Allowed"});
        // Emitted after a refusal too, so that listeners also pick up what another program did to
        // the task.
        refresh();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(*m_state, e, QStringLiteral("clsToDoTasks.IgnoreTask"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the to-do task")});
    }
}

void clsToDoTasks::DeleteTask(const QString &taskId)
{
    if (!m_isConfigured)
        return;
    try {
        const TaskRows task = GetTask(taskId);
        if (!foundOrWarned(task) ||
            refusedAsOpen(task, "This task is open and cannot be deleted.", "Delete Not Allowed"))
            return;
        // The question comes before changeAsExpected begins its transaction, so none of its own is
        // held while the user decides. A "no" returns without emitting Changed.
        if (!modMessaging::AskYesNo(*m_state, "Are you sure you want to delete the selected ToDo task?",
                                    "Confirm Task Delete"))
            return;
        // The rows are deleted only as they were when the user was asked.
        const ProjectSql sql(*m_state);
        QVariantList values{taskId};
        // For a status read as 0 this binds the id and 0; for a Null status the text is IS NULL
        // and the id stays the only value.
        const QString asRead = statusIs(column(task.rows.first(), MR_STATUS), values);
        changeAsExpected(sql.Convert("DELETE FROM " + quoted(m_toDoTable) + " WHERE " + quoted(MR_TASKID) +
                                     " = ? AND " + asRead),
                         values, int(task.rows.size()), {"delete", taskId, "Delete Not Allowed"});
        refresh();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(*m_state, e, QStringLiteral("clsToDoTasks.DeleteTask"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the to-do task")});
    }
}

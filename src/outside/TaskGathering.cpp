/*
 * Copies one stored task and its transactions from the database into the seven collections. Gather
 * looks up the task row, the type and the opening user first, adds the eight Task items only when
 * all three are found, and then handles the transactions one by one. The small conversion
 * functions stand between every column and its use, so a NULL or an unreadable value ends the run
 * with an error instead of becoming a default. The user statement, the transaction type statement
 * and the parcel reader are made once and shared by all transactions. An error part way leaves
 * what was already added in the collections.
 */
#include "outside/TaskGathering.h"

#include "platform/db/QueryRows.h"
#include "platform/system/ErrorNumbers.h"
#include "base/state/ProgramState.h"
#include "outside/GeneralDate.h"
#include "outside/ParcelColumnTexts.h"
#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

const QString kAbort = QStringLiteral(" ... Aborting SendTaskToVendors");

[[noreturn]] void invalidNull()
{
    throw ProgramError(ErrorNumber::InvalidUseOfNull);
}

// Looks the column up by name first, so a column the table lacks is reported under its own name.
// Asked for an unknown name directly, the query would give an invalid value, which the functions
// below would take for a NULL.
QVariant field(const QSqlQuery &query, const QString &column)
{
    const int at = query.record().indexOf(column);
    if (at < 0)
        throw ProgramError(ErrorNumber::ItemNotFound,
                           ErrorNumber::TextNaming(ErrorNumber::ItemNotFound, column));
    return query.value(at);
}

// Only a null value is refused; an empty text passes through as it is.
QString text(const QVariant &value)
{
    if (value.isNull())
        invalidNull();
    return value.toString();
}

// Text is converted too: "17" gives 17, while "x17" is a TypeMismatch.
qint64 number(const QVariant &value)
{
    if (value.isNull())
        invalidNull();
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        throw ProgramError(ErrorNumber::TypeMismatch);
    return n;
}

// Drivers differ in whether they give a date as a typed value or as text, so both are taken. A
// plain date becomes midnight of that day.
QDateTime dateTime(const QVariant &value)
{
    if (value.isNull())
        invalidNull();
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return value.toDateTime();
    const QString t = value.toString().trimmed();
    // A format must fit the whole text, so the order is harmless: "2024-03-05" fails the three
    // longer ones and is read by the last as midnight.
    for (const char *format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    throw ProgramError(ErrorNumber::TypeMismatch);
}

// Works on the value's text, so booleans, numbers and words are all understood: "True" and "-1"
// are true, "False" and an empty text are false, "2" is true because it is not zero, and "yes" is
// a TypeMismatch.
bool flag(const QVariant &value)
{
    if (value.isNull())
        invalidNull();
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1"))
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.isEmpty())
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok)
        throw ProgramError(ErrorNumber::TypeMismatch);
    return n != 0;
}

// The part of the role table a role code falls in.
enum class Side { Skip, Held, Pivot, Both, Child, Parent, Unknown };

// Expects the role already upper-cased, as the comparisons are exact. Held is no final answer:
// addTransaction settles it by the transaction's type.
Side sideOf(const QString &upperRole)
{
    if (upperRole == QLatin1String("L"))
        return Side::Skip;
    if (upperRole == QLatin1String("XH"))
        return Side::Held;
    if (upperRole == QLatin1String("XP"))
        return Side::Pivot;
    if (upperRole == QLatin1String("B"))
        return Side::Both;
    if (upperRole == QLatin1String("C") || upperRole == QLatin1String("CV") ||
        upperRole == QLatin1String("VC"))
        return Side::Child;
    if (upperRole == QLatin1String("P") || upperRole == QLatin1String("PV") ||
        upperRole == QLatin1String("VP"))
        return Side::Parent;
    // Returned, not thrown, because the error's text names the transaction, which is known only to
    // the caller.
    return Side::Unknown;
}

} // namespace

TaskGathering::TaskGathering(ProgramState &state) : m_state(state), m_sql(state) {}

// Joins the parts unchanged, in the order of the parameters, for example
// 7|42|Add|100-3|C|PC1:USER1|Null for a row without a closing time.
QString TaskGathering::TransactionRecord(qint64 id, qint64 parcelId, const QString &transType,
                                         const QString &pin, const QString &role, const QString &machineUser,
                                         const QString &timeClose)
{
    return QString::number(id) + QLatin1Char('|') + QString::number(parcelId) + QLatin1Char('|') + transType +
           QLatin1Char('|') + pin + QLatin1Char('|') + role + QLatin1Char('|') + machineUser +
           QLatin1Char('|') + timeClose;
}

bool TaskGathering::open(QSqlQuery &query, const QString &statementText, const QVariantList &values)
{
    // Has to be set before the statement runs; the rows are then read once, from first to last.
    query.setForwardOnly(true);
    m_sql.Execute(query, m_sql.Statement(statementText), values);
    // This already moves to the first row, so callers go on with do ... while; a plain while loop
    // over Next would lose that row.
    return QueryRows::Next(query);
}

void TaskGathering::Gather(long taskId, const QStringList &columns, const QString &acresColumn,
                           int &maxAliasWidth, TaskCollections &collections)
{
    // The three look-ups come before the first Add, so a missing task, type or opening user leaves
    // the collections as they were given.
    const StoredTask task = readTask(taskId);
    const QString typeName = readTypeName(task.type, maxAliasWidth);
    UserTexts users(*this);
    const std::optional<QString> opener = users.Text(task.userOpen);
    if (!opener)
        unknown(ErrorNumber::UnknownUserOpen, QStringLiteral("UserOpen Code"), QString::number(task.userOpen),
                m_state.tblUsers);

    // The eight items carry no keys, so their position alone tells them apart; a new or moved item
    // changes the meaning of those after it.
    collections.Task.Add(qlonglong(taskId));
    collections.Task.Add(typeName);
    collections.Task.Add(task.genesis);
    collections.Task.Add(task.guid);
    collections.Task.Add(*opener);
    collections.Task.Add(task.timeOpen);
    // Goes in as a word, not as a boolean value.
    collections.Task.Add(task.isNumber ? QStringLiteral("True") : QStringLiteral("False"));
    collections.Task.Add(task.status);

    // The task's transactions, read whole before each is looked into.
    const QList<RawTransaction> rows = readTransactions(taskId);
    QSqlQuery transTypes(m_sql.Database());
    transTypes.setForwardOnly(true);
    // Prepared once here and rerun with another type id for each transaction.
    m_sql.Prepare(transTypes, m_sql.Statement("SELECT * FROM {tblTransTypes} WHERE {colTransTypesID} = ?"));
    ParcelColumnTexts parcels(m_state, columns, acresColumn);
    for (const RawTransaction &row : rows)
        addTransaction(row, transTypes, users, parcels, collections);
}

// With the number 5 looked for in a table T1 the text reads "Unknown TaskID[5] in table[T1] ...
// Aborting SendTaskToVendors".
void TaskGathering::unknown(long number, const QString &what, const QString &value, const QString &table,
                            const QString &more)
{
    throw ProgramError(number, QStringLiteral("Unknown ") + what + QLatin1Char('[') + value +
                                   QStringLiteral("] in table[") + table + QLatin1Char(']') + more + kAbort);
}

TaskGathering::StoredTask TaskGathering::readTask(long taskId)
{
    const ProgramState &s = m_state;
    QSqlQuery task(m_sql.Database());
    if (!open(task, "SELECT * FROM {tblTasks} WHERE {colTasksID} = ?", {qlonglong(taskId)}))
        unknown(ErrorNumber::UnknownTask, QStringLiteral("TaskID"), QString::number(taskId), s.tblTasks);
    // Each of the seven columns must hold a value; a NULL in one of them stops the gathering, even
    // where an empty text would do.
    StoredTask t;
    t.type = number(field(task, s.colTasksType));
    t.userOpen = number(field(task, s.colTasksUserOpen));
    t.genesis = text(field(task, s.colTasksGenesis));
    t.guid = text(field(task, s.colTasksGUID));
    t.status = text(field(task, s.colTasksStatus));
    t.timeOpen = dateTime(field(task, s.colTasksTimeOpen));
    t.isNumber = flag(field(task, s.colTasksIsNumber));
    return t;
}

// Reads the whole type table without a condition, since the one pass serves both the name and the
// width.
QString TaskGathering::readTypeName(qint64 type, int &maxAliasWidth)
{
    // Every alias counts for the width, the task's type or not.
    const ProgramState &s = m_state;
    QSqlQuery types(m_sql.Database());
    if (!open(types, "SELECT * FROM {tblTaskTypes}", {}))
        throw ProgramError(ErrorNumber::NoTaskTypeCodes, QStringLiteral("No TaskType Codes found in table[") +
                                                             s.tblTaskTypes + QLatin1Char(']') + kAbort);
    // Stays unset until the type is met, which keeps a type that is missing apart from one whose
    // name is empty.
    std::optional<QString> typeName;
    do {
        const QString name = text(field(types, s.colTaskTypesName));
        const QString alias = text(field(types, s.colTaskTypesAlias));
        // Starts from the caller's width and never lowers it: given 12 and aliases of 5 and 9
        // letters, it stays 12.
        if (alias.size() > maxAliasWidth)
            maxAliasWidth = int(alias.size());
        // The loop does not stop at a match, because later aliases still have to be measured.
        if (number(field(types, s.colTaskTypesID)) == type)
            typeName = name;
    } while (QueryRows::Next(types));
    if (!typeName)
        unknown(ErrorNumber::UnknownTaskType, QStringLiteral("TaskType Code"), QString::number(type),
                s.tblTaskTypes);
    return *typeName;
}

// Keeps a reference to the gathering and uses its SQL helper on every call, so it must not outlive
// it.
TaskGathering::UserTexts::UserTexts(TaskGathering &gathering)
    : m_gathering(gathering), m_query(gathering.m_sql.Database())
{
    m_query.setForwardOnly(true);
    gathering.m_sql.Prepare(m_query,
                            gathering.m_sql.Statement("SELECT * FROM {tblUsers} WHERE {colUsersID} = ?"));
}

// Leaves a missing row to the caller, because an unknown opening user and an unknown closing user
// are different errors.
std::optional<QString> TaskGathering::UserTexts::Text(qint64 userId)
{
    const ProgramState &s = m_gathering.m_state;
    m_gathering.m_sql.Rerun(m_query, {userId});
    if (!QueryRows::Next(m_query))
        return std::nullopt;
    const QString userName = text(field(m_query, s.colUsersUserName));
    const QString machine = text(field(m_query, s.colUsersMachine));
    // Ends the result before the statement is run for the next user; both texts have been copied
    // out by then.
    m_query.finish();
    return machine + QLatin1Char(':') + userName;
}

// A task without transactions is an error, not an empty list. The values stay unconverted here, so
// a NULL in the third row is noticed only after the first two transactions have been added.
QList<TaskGathering::RawTransaction> TaskGathering::readTransactions(long taskId)
{
    const ProgramState &s = m_state;
    QSqlQuery transactions(m_sql.Database());
    if (!open(transactions, "SELECT * FROM {tblTransactions} WHERE {colTransactionsTaskID} = ?",
              {qlonglong(taskId)}))
        unknown(ErrorNumber::UnknownTransactionTask, QStringLiteral("TaskID"), QString::number(taskId),
                s.tblTransactions);
    QList<RawTransaction> rows;
    do {
        // The order must match the members of RawTransaction. All of them are QVariant, so the
        // compiler would accept two swapped columns.
        rows.append({field(transactions, s.colTransactionsID), field(transactions, s.colTransactionsMasterID),
                     field(transactions, s.colTransactionsTypeID),
                     field(transactions, s.colTransactionsUserCloseID),
                     field(transactions, s.colTransactionsPIN), field(transactions, s.colTransactionsRole),
                     field(transactions, s.colTransactionsTimeClose)});
    } while (QueryRows::Next(transactions));
    return rows;
}

// Checks the whole row before looking at its role. A row that is skipped in the end therefore
// still needs a known type, closing user and parcel.
void TaskGathering::addTransaction(const RawTransaction &row, QSqlQuery &transTypes, UserTexts &users,
                                   ParcelColumnTexts &parcels, TaskCollections &collections)
{
    const ProgramState &s = m_state;
    const qint64 transactionId = number(row.id);
    const qint64 parcelId = number(row.masterId);
    const qint64 typeId = number(row.typeId);
    const qint64 userCloseId = number(row.userCloseId);
    const QString pin = text(row.pin);
    const QString role = text(row.role);
    // The only column of the row that may be NULL; it then becomes the word "Null" in the record.
    const QString timeClose =
        row.timeClose.isNull() ? QStringLiteral("Null") : GeneralDate::Text(dateTime(row.timeClose));

    m_sql.Rerun(transTypes, {typeId});
    if (!QueryRows::Next(transTypes))
        unknown(ErrorNumber::UnknownTransactionType, QStringLiteral("TransactionType Code"),
                QString::number(typeId), s.tblTransTypes);
    const QString transType = text(field(transTypes, s.colTransTypesName));
    transTypes.finish();

    // A row without a closing time is not spared: its closing user id must also be there and have
    // a row.
    const std::optional<QString> closer = users.Text(userCloseId);
    if (!closer)
        unknown(ErrorNumber::UnknownUserClose, QStringLiteral("UserClose Code"), QString::number(userCloseId),
                s.tblUsers);

    ParcelColumnTexts::Texts texts;
    if (!parcels.Read(parcelId, texts))
        unknown(ErrorNumber::UnknownParcel, QStringLiteral("ID"), QString::number(parcelId), s.tblParcels);

    // Only this test ignores case; the record and the parcel items keep the role as it was stored.
    const Side side = sideOf(role.toUpper());
    if (side == Side::Skip)
        return;
    // For a role Z in transaction 7 of a table T1 the text reads "Unknown Role Code[Z] in
    // table[T1] for Transaction ID[7] ... Aborting SendTaskToVendors".
    if (side == Side::Unknown)
        unknown(ErrorNumber::UnknownRole, QStringLiteral("Role Code"), role, s.tblTransactions,
                QStringLiteral(" for Transaction ID[") + QString::number(transactionId) + QLatin1Char(']'));
    QString used = role;
    bool toChildren = side == Side::Child;
    if (side == Side::Held) {
        // Case matters here: only the type named exactly "Add" makes a child.
        toChildren = transType == QLatin1String("Add");
        // From here on the row counts as a plain C or P, also in its key. An XH row of type "Add"
        // with PIN 100-3 gets the key C|100-3, the same as a C row with that PIN, and the two
        // cannot stand together.
        used = toChildren ? QStringLiteral("C") : QStringLiteral("P");
    }
    const QString record =
        TransactionRecord(transactionId, parcelId, transType, pin, used, *closer, timeClose);
    switch (side) {
    case Side::Pivot:
        collections.Pivots.Add(record);
        break;
    // The record goes to both sides, but the parcel items below are added once, under the role B.
    case Side::Both:
        collections.Parents.Add(record);
        collections.Children.Add(record);
        break;
    // Child, Parent and Held arrive here; Skip and Unknown have already left the method.
    default:
        (toChildren ? collections.Children : collections.Parents).Add(record);
        break;
    }
    // Comes after the record, so when the key is already taken the record is in its collection
    // although the gathering stops.
    collections.AddParcelItems(used, pin, texts.commons, texts.blobs, texts.acres);
}

/*
 * Answers questions about which tasks link which parcels by filling SQL templates, running them
 * through ProjectSql and turning the rows into flags, ids and row structs. The two functions that
 * take a changeable ProgramState catch DatabaseError and report it; the rest let it reach the
 * caller. GetTransRelatives and GetParcelRelatives settle the roles to ask for, then hand
 * statement and values to readRelatives. Columns are read and values bound by position, so a
 * SELECT list or placeholder must change together with the code that reads or fills it.
 */
#include "genealogy/GenealogyQueries.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/QueryRows.h"
#include "platform/db/SqlDialect.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/sql/KeptQuery.h"
#include "base/text/PinPrefixMatch.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "base/text/TaskVocabulary.h"

#include <QSqlQuery>
#include <QStringList>

#include <optional>

bool GenealogyQueries::ParcelHasGenealogy(ProgramState &state, long masterId)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    // COUNT of a column skips nulls, so a transaction row without a task id does not count towards
    // the result.
    const QString sql = project.Statement(
        "SELECT COUNT({colTransactionsTaskID}) FROM {tblTransactions} WHERE {colTransactionsMasterID} = ?");
    try {
        QSqlQuery query = project.Select(sql, {qlonglong(masterId)});
        if (QueryRows::Next(query))
            return dialect.VariantToText(query.value(0)).toDouble() > 0;
    } catch (const DatabaseError &e) {
        ErrorBoundary::Report(state, e, "frmStart.ParcelHasGenealogy",
                              {.kind = ErrorText::Kind::Function, .flag = false});
    }
    return false;
}

bool GenealogyQueries::TaskHasComplexGenealogy(ProgramState &state, const QList<qint64> &masterIds)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    if (masterIds.isEmpty())
        return false;
    // The ids go into the text through IdList instead of being bound, so the statement needs no
    // values whatever the length of the list.
    const QString sql = project.Convert(
        project.Filled("SELECT DISTINCT {tblTasks}.{colTasksType} FROM {tblTransactions}"
                       " INNER JOIN {tblTasks}"
                       " ON {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}"
                       " WHERE {tblTransactions}.{colTransactionsMasterID} IN (") +
        ProjectSql::IdList(masterIds) + ")");
    try {
        QSqlQuery query = project.Select(sql);
        while (QueryRows::Next(query)) {
            const long type = dialect.VariantToText(query.value(0)).toDouble();
            // One task of another type settles the answer. With ADD 1, RETIRE 2 and UNRETIRE 3,
            // the types 1 and 3 run through to false, while 1 and 7 return true at the 7.
            if (type != state.addTaskTypeID && type != state.retireTaskTypeID &&
                type != state.unretireTaskTypeID)
                return true;
        }
        return false;
    } catch (const DatabaseError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function, "frmStart.TaskHasComplexGenealogy");
    }
    // Reached only after a reported failure; true makes a caller that guards a delete hold back
    // when the answer is unknown.
    return true;
}

QSet<long> GenealogyQueries::ParcelsWithGenealogy(const ProgramState &state, const QList<long> &masterIds)
{
    QSet<long> found;
    // Without this return an empty list would leave "AND ()" in the statement, which is not valid
    // SQL.
    if (masterIds.isEmpty())
        return found;
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    // Ids are whole numbers; lists of at most a thousand suit every database.
    QStringList lists;
    // For 2500 ids the loop starts at 0, 1000 and 2000; mid() cuts the last list short at 500, so
    // three IN conditions result.
    for (qsizetype first = 0; first < masterIds.size(); first += 1000)
        lists << project.Filled("{colTransactionsMasterID} IN (") +
                     ProjectSql::IdList(masterIds.mid(first, 1000)) + ')';
    // The parentheses around the joined lists matter: AND binds tighter than OR, so without them
    // the test for a task id would apply to the first list alone.
    const QString sql =
        project.Convert(project.Filled("SELECT DISTINCT {colTransactionsMasterID} FROM {tblTransactions}"
                                       " WHERE {colTransactionsTaskID} IS NOT NULL AND (") +
                        lists.join(" OR ") + ')');
    QSqlQuery query = project.Select(sql);
    while (QueryRows::Next(query))
        found.insert(static_cast<long>(dialect.VariantToText(query.value(0)).toLongLong()));
    return found;
}

QString GenealogyQueries::FolderParcelsWithGenealogyStatement(const ProgramState &state,
                                                              const QString &pinPrefix)
{
    const ProjectSql project(state);
    // The condition names the parcel table by the alias P, so both statements below must keep that
    // alias.
    const QString inFolder = PinPrefixMatch(state).Condition(project.Filled("P.{colPin}"), pinPrefix);
    // The folder's parcels come from the PIN index; each is looked up in the
    // transactions' index on MasterID, up to its first transaction of a task
    // (a parcel has several). PostgreSQL is told so: left to itself it reads
    // and hashes every transaction, however small the folder.
    if (state.databaseType == DatabaseType::PostgreSQL)
        return project.Filled("SELECT P.{colParcelID} FROM {tblParcels} P CROSS JOIN LATERAL (SELECT 1 FROM"
                              " {tblTransactions} T WHERE T.{colTransactionsMasterID} = P.{colParcelID}"
                              " AND T.{colTransactionsTaskID} IS NOT NULL LIMIT 1) H WHERE ") +
               inFolder;
    // Here the folder condition is followed by AND, so it is wrapped in parentheses to stay one
    // unit even if it holds an OR. EXISTS yields a parcel once however many transactions it has.
    return project.Convert(project.Filled("SELECT P.{colParcelID} FROM {tblParcels} P WHERE (") + inFolder +
                           project.Filled(") AND EXISTS (SELECT 1 FROM {tblTransactions} T"
                                          " WHERE T.{colTransactionsMasterID} = P.{colParcelID}"
                                          " AND T.{colTransactionsTaskID} IS NOT NULL)"));
}

QSet<long> GenealogyQueries::FolderParcelsWithGenealogy(const ProgramState &state, const QString &pinPrefix)
{
    // The statement comes already filled and converted, so it goes straight to Select without
    // another pass through Statement.
    QSqlQuery query = ProjectSql(state).Select(FolderParcelsWithGenealogyStatement(state, pinPrefix));
    QSet<long> found;
    while (QueryRows::Next(query)) {
        // Ids come as whole numbers; the dialect's text is for a driver that
        // gives something else.
        const QVariant value = query.value(0);
        // Set by toLongLong: it stays false when the value cannot be converted, and only then is
        // the dialect's text parsed instead.
        bool whole = false;
        const qlonglong parcel = value.toLongLong(&whole);
        found.insert(static_cast<long>(whole ? parcel : state.sqlDialect->VariantToText(value).toLongLong()));
    }
    return found;
}

namespace {

// Goes through double so that text such as "12.0" still gives 12, where QString's toLongLong would
// fail and give 0. A fraction is cut off (12.7 gives 12), text that is no number gives 0, and
// whole numbers are exact up to 2^53.
qint64 wholeNumber(const SqlDialect &dialect, const QVariant &value)
{
    return static_cast<qint64>(dialect.VariantToText(value).toDouble());
}

} // namespace

QList<ParcelTaskRow> GenealogyQueries::GetTasks(const ProgramState &state, qint64 masterId)
{
    const ProjectSql project(state);
    // DISTINCT folds the rows of a parcel that has several transactions in one task: a "P" and a
    // "C" row in task 5 give task 5 once. The inner join drops transactions without a task, while
    // the left joins keep a task whose type or user row is missing.
    KeptQuery query = project.Kept(
        project.Statement(
            "SELECT DISTINCT {tblTasks}.{colTasksID}, {tblTasks}.{colTasksTimeOpen},"
            " {tblTasks}.{colTasksStatus},"
            " {tblTaskTypes}.{colTaskTypesAlias} as TaskType, {tblTaskTypes}.{colTaskTypesID} as TaskTypeID,"
            " {tblUsers}.{colUsersUserName}"
            " FROM (({tblTransactions} INNER JOIN {tblTasks}"
            " ON {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID})"
            " LEFT JOIN {tblTaskTypes} ON {tblTasks}.{colTasksType} = {tblTaskTypes}.{colTaskTypesID})"
            " LEFT JOIN {tblUsers} ON {tblTasks}.{colTasksUserOpen} = {tblUsers}.{colUsersID}"
            " WHERE {tblTransactions}.{colTransactionsMasterID} = ?"),
        {masterId});
    const SqlDialect &dialect = *state.sqlDialect;
    QList<ParcelTaskRow> rows;
    while (QueryRows::Next(*query)) {
        ParcelTaskRow row;
        row.id = wholeNumber(dialect, query->value(0));
        row.timeOpen = query->value(1);
        row.status = dialect.VariantToText(query->value(2));
        // Type and user stay QVariant, so a null from the left joins reaches the caller as null
        // and not as a 0 or an empty text.
        row.taskType = query->value(3);
        row.taskTypeId = query->value(4);
        row.userName = query->value(5);
        rows << row;
    }
    return rows;
}

// Shared reader for the two relatives queries. The SQL must select eight columns in one of the two
// orders described below; role, TransID and TransType sit at 5, 6 and 7 in both.
QList<RelativeRow> GenealogyQueries::readRelatives(const ProgramState &state, const QString &sql,
                                                   const QVariantList &values, bool masterFirst)
{
    const ProjectSql project(state);
    KeptQuery query = project.Kept(sql, values);
    const SqlDialect &dialect = *state.sqlDialect;
    // GetTransRelatives gives PIN, acreage, active, date, MasterID, role,
    // TransID, TransType; GetParcelRelatives MasterID first.
    const int pin = masterFirst ? 1 : 0, master = masterFirst ? 0 : 4;
    QList<RelativeRow> rows;
    while (QueryRows::Next(*query)) {
        RelativeRow row;
        row.masterId = wholeNumber(dialect, query->value(master));
        row.pin = query->value(pin);
        row.acreage = query->value(pin + 1);
        row.active = query->value(pin + 2);
        row.activeDate = query->value(pin + 3);
        row.role = dialect.VariantToText(query->value(5));
        row.transId = wholeNumber(dialect, query->value(6));
        row.transType = wholeNumber(dialect, query->value(7));
        rows << row;
    }
    return rows;
}

QList<RelativeRow> GenealogyQueries::GetTransRelatives(const ProgramState &state, qint64 taskId,
                                                       const QString &role)
{
    QString asked = role;
    // The test for 0 comes first because taskType gives 0 for a missing task or type: with an
    // unset condo type id, that 0 would match and wrongly turn the parents into headers. It also
    // saves the lookup when no such type is set.
    if (asked == TransactionRole::Parent && state.addCondoUnitsTaskTypeID != 0 &&
        taskType(state, taskId, false) == state.addCondoUnitsTaskTypeID)
        asked = Code(TransactionRole::CondoHeader);
    const bool all = asked == AllRoles;
    const QString members =
        "SELECT {tblParcels}.{colPin},{tblParcels}.{colAcreage},{tblParcels}.{colActive},"
        "{tblParcels}.{colActiveDate},{tblParcels}.{colParcelID} As [MasterID],"
        " {tblTransactions}.{colTransactionsRole},{tblTransactions}.{colTransactionsID} As [TransID],"
        " {tblTransactions}.{colTransactionsTypeID} As [TransType]"
        " FROM {tblTransactions} INNER JOIN {tblParcels}"
        " ON {tblParcels}.{colParcelID} = {tblTransactions}.{colTransactionsMasterID}"
        " WHERE {tblTransactions}.{colTransactionsTaskID} = ?";
    // The values must match the placeholders: the task id alone when every role is asked for,
    // otherwise three. Task 12 with role "P" binds 12, "P", "B".
    QVariantList values{taskId};
    if (!all)
        values << asked << QString(Code(TransactionRole::Both));
    // Descending role order puts "XP" and "XH" first, then "P", "L", "C" and "B", so parents come
    // before children.
    const QString sql = ProjectSql(state).Statement(
        members + (all ? " ORDER BY {tblTransactions}.{colTransactionsRole} DESC, {tblParcels}.{colPin} ASC"
                       : " AND {tblTransactions}.{colTransactionsRole} IN (?,?)"
                         " ORDER BY {tblParcels}.{colPin} ASC"));
    return readRelatives(state, sql, values, false);
}

QList<RelativeRow> GenealogyQueries::GetParcelRelatives(const ProgramState &state, qint64 masterId,
                                                        const QString &relation)
{
    const ProjectSql project(state);
    const SqlDialect &dialect = *state.sqlDialect;
    // Stays 0 when the parcel has no row; the parcel is then judged by its transactions alone.
    long parcelType = 0;
    {
        KeptQuery query = project.Kept(
            project.Statement("SELECT {colPin},{colParcelType} FROM {tblParcels} WHERE {colParcelID}=?"),
            {masterId});
        if (QueryRows::Next(*query))
            parcelType = static_cast<long>(wholeNumber(dialect, query->value(1)));
    }
    // Empty for an ordinary parcel. Parcel type 1 is tested first, so a header is never looked up
    // as a pivot and saves that query.
    std::optional<TransactionRole> kind;
    if (parcelType == 1)
        kind = TransactionRole::CondoHeader;
    else if (IsPivotParcel(state, masterId))
        kind = TransactionRole::Pivot;
    const bool children = relation == TransactionRole::Child;
    const TransactionRole wanted = children ? TransactionRole::Child : TransactionRole::Parent;
    // The role the parcel itself must hold in a task. An ordinary parcel is a parent when its
    // children are asked for and a child when its parents are. A header or pivot stands between
    // the two sides, so it holds its own role in both directions.
    const TransactionRole own = kind ? *kind : children ? TransactionRole::Parent : TransactionRole::Child;

    // The statement's text and its values are built together, in order.
    QVariantList values;
    QString sql =
        "SELECT {tblParcels}.{colParcelID} As [MasterID], {tblParcels}.{colPin},{tblParcels}.{colAcreage},"
        "{tblParcels}.{colActive},{tblParcels}.{colActiveDate},{tblTransactions}.{colTransactionsRole},"
        "{tblTransactions}.{colTransactionsID} As [TransID],"
        " {tblTransactions}.{colTransactionsTypeID} As [TransType]"
        " FROM ({tblTransactions} INNER JOIN {tblParcels}"
        " ON {tblTransactions}.{colTransactionsMasterID} = {tblParcels}.{colParcelID})"
        " INNER JOIN ({tblTasks} INNER JOIN {tblTaskTypes}"
        " ON {tblTasks}.{colTasksType} = {tblTaskTypes}.{colTaskTypesID})"
        " ON {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}";
    // Each BoundIn adds its values: one to a statement, so they come in order.
    const QString role = "{tblTransactions}.{colTransactionsRole} ";
    const QString wantedIn = BoundIn({wanted, TransactionRole::Both}, values);
    // From a header or pivot the wanted side is reached directly, whatever the task type's pivot
    // flag.
    if (kind) {
        sql += " WHERE (" + role + wantedIn + ")";
    } else {
        // An ordinary parcel sees the other side directly only in tasks whose type has the pivot
        // flag 0. Header and pivot rows are taken under any flag, so in a pivot task the "XP"
        // parcel is returned in place of the far side, which is found by asking again from that
        // parcel.
        const QString pivotIn = BoundIn({TransactionRole::CondoHeader, TransactionRole::Pivot}, values);
        sql += " WHERE (((" + role + wantedIn + ") AND {tblTaskTypes}.{colTaskTypesPivot}=0) or " + role +
               pivotIn + ")";
    }
    // The id is added between the BoundIn calls because its placeholder stands before the own-role
    // list. Children of ordinary parcel 40 bind "C", "B", "XH", "XP", 40, "P", "B"; for a pivot
    // parcel they bind "C", "B", 40, "XP", "B".
    values << masterId;
    const QString ownIn = BoundIn({own, TransactionRole::Both}, values);
    // The subquery picks the tasks in which the parcel holds its own role, and the outer query
    // then takes the wanted rows of those tasks. A relative shared through two tasks therefore
    // appears twice.
    sql += " AND ({tblTransactions}.{colTransactionsTaskID} IN"
           " (SELECT {tblTransactions}.{colTransactionsTaskID} FROM {tblTransactions}"
           " WHERE {tblTransactions}.{colTransactionsMasterID}=? AND " +
           role + ownIn + ")) ORDER BY {tblParcels}.{colPin}";
    return readRelatives(state, project.Statement(sql), values, true);
}

// Insists on a type, unlike GetTransRelatives, which treats a missing one as 0.
long GenealogyQueries::GetTaskTypeID(const ProgramState &state, qint64 taskId)
{
    return taskType(state, taskId, true);
}

long GenealogyQueries::taskType(const ProgramState &state, qint64 taskId, bool typeRequired)
{
    const ProjectSql project(state);
    const QString sql = project.Statement("SELECT {colTasksType} FROM {tblTasks} WHERE {colTasksID}=?");
    KeptQuery query = project.Kept(sql, {taskId});
    // The order matters: the value may be read only once Next has found a row. A missing row and a
    // null type are then handled alike.
    if (!QueryRows::Next(*query) || query->value(0).isNull()) {
        if (!typeRequired)
            return 0;
        throw DatabaseError::Of(ErrorNumber::InvalidUseOfNull, sql);
    }
    return static_cast<long>(wholeNumber(*state.sqlDialect, query->value(0)));
}

QString GenealogyQueries::TaskContainsXHorXP(const ProgramState &state, qint64 taskId)
{
    const ProjectSql project(state);
    KeptQuery query = project.Kept(
        project.Statement(
            "SELECT DISTINCT {colTransactionsRole} FROM {tblTransactions} WHERE {colTransactionsTaskID}=?"),
        {taskId});
    // DISTINCT keeps this to one row per role, and the loop passes over ordinary roles until a
    // header or pivot turns up.
    while (QueryRows::Next(*query)) {
        const QString role = state.sqlDialect->VariantToText(query->value(0));
        if (role == TransactionRole::CondoHeader || role == TransactionRole::Pivot)
            return role;
    }
    return QString();
}

bool GenealogyQueries::IsPivotParcel(const ProgramState &state, qint64 masterId)
{
    const ProjectSql project(state);
    KeptQuery query =
        project.Kept(project.Statement("SELECT COUNT(*) FROM {tblTransactions}"
                                       " WHERE {colTransactionsMasterID}=? AND {colTransactionsRole}=?"),
                     {masterId, QString(Code(TransactionRole::Pivot))});
    // COUNT gives a row even when nothing matches, so the number decides and not the presence of a
    // row.
    return QueryRows::Next(*query) && wholeNumber(*state.sqlDialect, query->value(0)) > 0;
}

qint64 GenealogyQueries::GetLinkTransID(const ProgramState &state, qint64 taskId, qint64 masterId)
{
    const ProjectSql project(state);
    KeptQuery query =
        project.Kept(project.Statement("SELECT {colTransactionsID} FROM {tblTransactions}"
                                       " WHERE {colTransactionsTaskID} = ? AND {colTransactionsMasterID} = ?"
                                       " AND {colTransactionsRole} = ?"),
                     {taskId, masterId, QString(Code(TransactionRole::Link))});
    // No order is asked for, so if the parcel has several link rows in the task, the id is that of
    // whichever row comes first.
    return QueryRows::Next(*query) ? wholeNumber(*state.sqlDialect, query->value(0)) : -1;
}

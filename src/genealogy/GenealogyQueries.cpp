#include "genealogy/GenealogyQueries.h"

#include "genealogy/GenealogyStatementTexts.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DatabaseType.h"
#include "platform/db/SqlDialect.h"
#include "base/ErrorBoundary.h"
#include "base/ErrorText.h"
#include "base/KeptQuery.h"
#include "base/PinPrefixMatch.h"
#include "base/ProgramState.h"
#include "base/ProjectSql.h"
#include "base/TaskVocabulary.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

bool GenealogyQueries::ParcelHasGenealogy(ProgramState &state, long masterId)
{
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    const QString sql = project.Convert("SELECT COUNT(" + project.Quoted(state.colTransactionsTaskID) +
                                        ") FROM " + project.Quoted(state.tblTransactions) + " WHERE " +
                                        project.Quoted(state.colTransactionsMasterID) + " = ?");
    try {
        QSqlQuery query = project.Select(sql, {qlonglong(masterId)});
        if (query.next())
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
    const QString tasks = project.Quoted(state.tblTasks);
    const QString transactions = project.Quoted(state.tblTransactions);
    const QString sql = project.Convert(
        "SELECT DISTINCT " + tasks + "." + project.Quoted(state.colTasksType) + " FROM " + transactions +
        " INNER JOIN " + tasks + " ON " + transactions + "." + project.Quoted(state.colTransactionsTaskID) +
        " = " + tasks + "." + project.Quoted(state.colTasksID) + " WHERE " + transactions + "." +
        project.Quoted(state.colTransactionsMasterID) + " IN (" + ProjectSql::IdList(masterIds) + ")");
    try {
        QSqlQuery query = project.Select(sql);
        while (query.next()) {
            const long type = dialect.VariantToText(query.value(0)).toDouble();
            if (type != state.addTaskTypeID && type != state.retireTaskTypeID && type != state.unretireTaskTypeID)
                return true;
        }
        if (query.lastError().type() == QSqlError::NoError)
            return false;
        throw DatabaseError::FromSqlError(query.lastError(), sql);
    } catch (const DatabaseError &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function, "frmStart.TaskHasComplexGenealogy");
    }
    return true;
}

QSet<long> GenealogyQueries::ParcelsWithGenealogy(const ProgramState &state, const QList<long> &masterIds)
{
    QSet<long> found;
    if (masterIds.isEmpty())
        return found;
    const SqlDialect &dialect = *state.sqlDialect;
    const ProjectSql project(state);
    const QString master = project.Quoted(state.colTransactionsMasterID);
    // Ids are whole numbers; lists of at most a thousand suit every database.
    QStringList lists;
    for (qsizetype first = 0; first < masterIds.size(); first += 1000)
        lists << master + " IN (" + ProjectSql::IdList(masterIds.mid(first, 1000)) + ')';
    const QString sql = project.Convert("SELECT DISTINCT " + master + " FROM " + project.Quoted(state.tblTransactions) +
                                        " WHERE " + project.Quoted(state.colTransactionsTaskID) + " IS NOT NULL AND (" +
                                        lists.join(" OR ") + ')');
    QSqlQuery query = project.Select(sql);
    while (query.next())
        found.insert(static_cast<long>(dialect.VariantToText(query.value(0)).toLongLong()));
    return found;
}

QString GenealogyQueries::FolderParcelsWithGenealogyStatement(const ProgramState &state, const QString &pinPrefix)
{
    const ProjectSql project(state);
    const QString master = project.Quoted(state.colTransactionsMasterID);
    const QString task = project.Quoted(state.colTransactionsTaskID);
    const QString transactions = project.Quoted(state.tblTransactions);
    const QString parcels = project.Quoted(state.tblParcels);
    const QString id = project.Quoted(state.colParcelID);
    const PinPrefixMatch inFolder(state);
    // The folder's parcels come from the PIN index; each is looked up in the
    // transactions' index on MasterID, up to its first transaction of a task
    // (a parcel has several). PostgreSQL is told so: left to itself it reads
    // and hashes every transaction, however small the folder.
    return state.databaseType == DatabaseType::PostgreSQL
            ? "SELECT P." + id + " FROM " + parcels + " P CROSS JOIN LATERAL (SELECT 1 FROM " + transactions +
                  " T WHERE T." + master + " = P." + id + " AND T." + task + " IS NOT NULL LIMIT 1) H WHERE " +
                  inFolder.Condition("P." + project.Quoted(state.colPin), pinPrefix)
            : project.Convert("SELECT P." + id + " FROM " + parcels + " P WHERE (" +
                              inFolder.Condition("P." + project.Quoted(state.colPin), pinPrefix) +
                              ") AND EXISTS (SELECT 1 FROM " + transactions + " T WHERE T." + master + " = P." + id +
                              " AND T." + task + " IS NOT NULL)");
}

QSet<long> GenealogyQueries::FolderParcelsWithGenealogy(const ProgramState &state, const QString &pinPrefix)
{
    const ProjectSql project(state);
    const QString sql = FolderParcelsWithGenealogyStatement(state, pinPrefix);
    QSqlQuery query(project.Database());
    query.setForwardOnly(true);
    project.Execute(query, sql, {});
    QSet<long> found;
    while (query.next()) {
        // Ids come as whole numbers; the dialect's text is for a driver that
        // gives something else.
        const QVariant value = query.value(0);
        bool whole = false;
        const qlonglong parcel = value.toLongLong(&whole);
        found.insert(static_cast<long>(whole ? parcel : state.sqlDialect->VariantToText(value).toLongLong()));
    }
    return found;
}

namespace {

// The statements GenealogyStatementTexts keeps; a parcel's relatives come
// in six forms (its kind by its children or parents).
enum StatementKey {
    TasksOfParcel,
    TransRelativesAll,
    TransRelativesOfRole,
    ParcelTypeOf,
    TaskTypeOf,
    RolesOfTask,
    PivotRowsOf,
    LinkRowOf,
    RelativesOfParcel,
};

qint64 wholeNumber(const SqlDialect &dialect, const QVariant &value)
{
    return static_cast<qint64>(dialect.VariantToText(value).toDouble());
}

} // namespace

QList<ParcelTaskRow> GenealogyQueries::GetTasks(const ProgramState &state, qint64 masterId)
{
    const ProjectSql project(state);
    const QString sql = GenealogyStatementTexts::Get(state, TasksOfParcel, [&] {
        auto q = [&project](const QString &name) { return project.Quoted(name); };
        const QString tasks = q(state.tblTasks), types = q(state.tblTaskTypes), users = q(state.tblUsers),
                      trans = q(state.tblTransactions);
        return GenealogyStatementTexts::Statement{project.Convert(
            "SELECT DISTINCT " + tasks + "." + q(state.colTasksID) + ", " + tasks + "." + q(state.colTasksTimeOpen) +
            ", " + tasks + "." + q(state.colTasksStatus) + ", " + types + "." + q(state.colTaskTypesAlias) +
            " as TaskType, " + types + "." + q(state.colTaskTypesID) + " as TaskTypeID, " + users + "." +
            q(state.colUsersUserName) + " FROM ((" + trans + " INNER JOIN " + tasks + " ON " + trans + "." +
            q(state.colTransactionsTaskID) + " = " + tasks + "." + q(state.colTasksID) + ") LEFT JOIN " + types +
            " ON " + tasks + "." + q(state.colTasksType) + " = " + types + "." + q(state.colTaskTypesID) +
            ") LEFT JOIN " + users + " ON " + tasks + "." + q(state.colTasksUserOpen) + " = " + users + "." +
            q(state.colUsersID) + " WHERE " + trans + "." + q(state.colTransactionsMasterID) + " = ?")};
    }).sql;
    KeptQuery query = project.Kept(sql, {masterId});
    const SqlDialect &dialect = *state.sqlDialect;
    QList<ParcelTaskRow> rows;
    while (query->next()) {
        ParcelTaskRow row;
        row.id = wholeNumber(dialect, query->value(0));
        row.timeOpen = query->value(1);
        row.status = dialect.VariantToText(query->value(2));
        row.taskType = query->value(3);
        row.taskTypeId = query->value(4);
        row.userName = query->value(5);
        rows << row;
    }
    return rows;
}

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
    while (query->next()) {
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

QList<RelativeRow> GenealogyQueries::GetTransRelatives(const ProgramState &state, qint64 taskId, const QString &role)
{
    QString asked = role;
    if (asked == TransactionRole::Parent && state.addCondoUnitsTaskTypeID != 0 &&
        GetTaskTypeID(state, taskId) == state.addCondoUnitsTaskTypeID)
        asked = Code(TransactionRole::CondoHeader);
    const ProjectSql project(state);
    const bool all = asked == AllRoles;
    const GenealogyStatementTexts::Statement statement =
        GenealogyStatementTexts::Get(state, all ? TransRelativesAll : TransRelativesOfRole, [&] {
            auto q = [&project](const QString &name) { return project.Quoted(name); };
            const QString parcels = q(state.tblParcels), trans = q(state.tblTransactions);
            QString sql = "SELECT " + parcels + "." + q(state.colPin) + "," + parcels + "." + q(state.colAcreage) +
                          "," + parcels + "." + q(state.colActive) + "," + parcels + "." + q(state.colActiveDate) +
                          "," + parcels + "." + q(state.colParcelID) + " As " + q("MasterID") + ", " + trans + "." +
                          q(state.colTransactionsRole) + "," + trans + "." + q(state.colTransactionsID) + " As " +
                          q("TransID") + ", " + trans + "." + q(state.colTransactionsTypeID) + " As " +
                          q("TransType") + " FROM " + trans + " INNER JOIN " + parcels + " ON " + parcels + "." +
                          q(state.colParcelID) + " = " + trans + "." + q(state.colTransactionsMasterID) + " WHERE " +
                          trans + "." + q(state.colTransactionsTaskID) + " = ?";
            if (!all)
                sql += " AND " + trans + "." + q(state.colTransactionsRole) + " IN (?,?) ORDER BY " + parcels + "." +
                       q(state.colPin) + " ASC";
            else
                sql += " ORDER BY " + trans + "." + q(state.colTransactionsRole) + " DESC, " + parcels + "." +
                       q(state.colPin) + " ASC";
            return GenealogyStatementTexts::Statement{project.Convert(sql)};
        });
    QVariantList values{taskId};
    if (!all)
        values << asked << QString(Code(TransactionRole::Both));
    return readRelatives(state, statement.sql, values, false);
}

QList<RelativeRow> GenealogyQueries::GetParcelRelatives(const ProgramState &state, qint64 masterId,
                                                        const QString &relation)
{
    const ProjectSql project(state);
    auto q = [&project](const QString &name) { return project.Quoted(name); };
    const SqlDialect &dialect = *state.sqlDialect;
    long parcelType = 0;
    {
        const QString sql = GenealogyStatementTexts::Get(state, ParcelTypeOf, [&] {
            return GenealogyStatementTexts::Statement{project.Convert("SELECT " + q(state.colPin) + "," +
                                                                      q(state.colParcelType) + " FROM " +
                                                                      q(state.tblParcels) + " WHERE " +
                                                                      q(state.colParcelID) + "=?")};
        }).sql;
        KeptQuery query = project.Kept(sql, {masterId});
        if (query->next())
            parcelType = static_cast<long>(wholeNumber(dialect, query->value(1)));
    }
    std::optional<TransactionRole> kind;
    if (parcelType == 1)
        kind = TransactionRole::CondoHeader;
    else if (IsPivotParcel(state, masterId))
        kind = TransactionRole::Pivot;
    const bool children = relation == TransactionRole::Child;
    const int form = (kind ? (*kind == TransactionRole::Pivot ? 2 : 1) : 0) * 2 + (children ? 1 : 0);

    const GenealogyStatementTexts::Statement statement =
        GenealogyStatementTexts::Get(state, RelativesOfParcel + form, [&] {
            const QString parcels = q(state.tblParcels), trans = q(state.tblTransactions), tasks = q(state.tblTasks),
                          types = q(state.tblTaskTypes);
            const QString role = trans + "." + q(state.colTransactionsRole);
            const QString taskOf = trans + "." + q(state.colTransactionsTaskID);
            const QString head =
                "SELECT " + parcels + "." + q(state.colParcelID) + " As " + q("MasterID") + ", " + parcels + "." +
                q(state.colPin) + "," + parcels + "." + q(state.colAcreage) + "," + parcels + "." +
                q(state.colActive) + "," + parcels + "." + q(state.colActiveDate) + "," + role + "," + trans + "." +
                q(state.colTransactionsID) + " As " + q("TransID") + ", " + trans + "." +
                q(state.colTransactionsTypeID) + " As " + q("TransType") + " FROM (" + trans + " INNER JOIN " +
                parcels + " ON " + trans + "." + q(state.colTransactionsMasterID) + " = " + parcels + "." +
                q(state.colParcelID) + ") INNER JOIN (" + tasks + " INNER JOIN " + types + " ON " + tasks + "." +
                q(state.colTasksType) + " = " + types + "." + q(state.colTaskTypesID) + ") ON " + taskOf + " = " +
                tasks + "." + q(state.colTasksID);
            const TransactionRole wanted = children ? TransactionRole::Child : TransactionRole::Parent;
            const TransactionRole own = kind ? *kind : children ? TransactionRole::Parent : TransactionRole::Child;
            // The statement's text and its values are built together, in
            // order; the parcel's id is bound where idAt says.
            GenealogyStatementTexts::Statement built;
            QString tail = " WHERE (";
            if (!kind)
                tail += "((";
            tail += role + " " + BoundIn({wanted, TransactionRole::Both}, built.values) + ")";
            if (!kind)
                tail += " AND " + types + "." + q(state.colTaskTypesPivot) + "=0) or " + role + " " +
                        BoundIn({TransactionRole::CondoHeader, TransactionRole::Pivot}, built.values) + ")";
            built.idAt = int(built.values.size());
            built.values << QVariant();
            tail += " AND (" + taskOf + " IN (SELECT " + taskOf + " FROM " + trans + " WHERE " + trans + "." +
                    q(state.colTransactionsMasterID) + "=? AND " + role + " " +
                    BoundIn({own, TransactionRole::Both}, built.values) + "))";
            tail += " ORDER BY " + parcels + "." + q(state.colPin);
            built.sql = project.Convert(head + tail);
            return built;
        });
    return readRelatives(state, statement.sql, GenealogyStatementTexts::ValuesWith(statement, masterId), true);
}

long GenealogyQueries::GetTaskTypeID(const ProgramState &state, qint64 taskId)
{
    const ProjectSql project(state);
    const QString sql = GenealogyStatementTexts::Get(state, TaskTypeOf, [&] {
        return GenealogyStatementTexts::Statement{
            project.Convert("SELECT " + project.Quoted(state.colTasksType) + " FROM " + project.Quoted(state.tblTasks) +
                            " WHERE " + project.Quoted(state.colTasksID) + "=?")};
    }).sql;
    KeptQuery query = project.Kept(sql, {taskId});
    if (!query->next() || query->value(0).isNull())
        throw DatabaseError::Of(ErrorNumber::InvalidUseOfNull, sql);
    return static_cast<long>(wholeNumber(*state.sqlDialect, query->value(0)));
}

QString GenealogyQueries::TaskContainsXHorXP(const ProgramState &state, qint64 taskId)
{
    const ProjectSql project(state);
    const QString sql = GenealogyStatementTexts::Get(state, RolesOfTask, [&] {
        return GenealogyStatementTexts::Statement{project.Convert(
            "SELECT DISTINCT " + project.Quoted(state.colTransactionsRole) + " FROM " +
            project.Quoted(state.tblTransactions) + " WHERE " + project.Quoted(state.colTransactionsTaskID) + "=?")};
    }).sql;
    KeptQuery query = project.Kept(sql, {taskId});
    while (query->next()) {
        const QString role = state.sqlDialect->VariantToText(query->value(0));
        if (role == TransactionRole::CondoHeader || role == TransactionRole::Pivot)
            return role;
    }
    return QString();
}

bool GenealogyQueries::IsPivotParcel(const ProgramState &state, qint64 masterId)
{
    const ProjectSql project(state);
    const QString sql = GenealogyStatementTexts::Get(state, PivotRowsOf, [&] {
        return GenealogyStatementTexts::Statement{project.Convert(
            "SELECT COUNT(*) FROM " + project.Quoted(state.tblTransactions) + " WHERE " +
            project.Quoted(state.colTransactionsMasterID) + "=? AND " + project.Quoted(state.colTransactionsRole) +
            "=?")};
    }).sql;
    KeptQuery query = project.Kept(sql, {masterId, QString(Code(TransactionRole::Pivot))});
    return query->next() && wholeNumber(*state.sqlDialect, query->value(0)) > 0;
}

qint64 GenealogyQueries::GetLinkTransID(const ProgramState &state, qint64 taskId, qint64 masterId)
{
    const ProjectSql project(state);
    const QString sql = GenealogyStatementTexts::Get(state, LinkRowOf, [&] {
        return GenealogyStatementTexts::Statement{project.Convert(
            "SELECT " + project.Quoted(state.colTransactionsID) + " FROM " + project.Quoted(state.tblTransactions) +
            " WHERE " + project.Quoted(state.colTransactionsTaskID) + " = ? AND " +
            project.Quoted(state.colTransactionsMasterID) + " = ? AND " + project.Quoted(state.colTransactionsRole) +
            " = ?")};
    }).sql;
    KeptQuery query = project.Kept(sql, {taskId, masterId, QString(Code(TransactionRole::Link))});
    return query->next() ? wholeNumber(*state.sqlDialect, query->value(0)) : -1;
}

#include "outside/TaskGathering.h"

#include "base/ProgramState.h"
#include "outside/GeneralDate.h"
#include "outside/ParcelColumnTexts.h"
#include "platform/DatabaseError.h"
#include "platform/ProgramError.h"
#include "platform/SqlDialect.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

const QString kAbort = QStringLiteral(" ... Aborting SendTaskToVendors");

[[noreturn]] void invalidNull()
{
    throw ProgramError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}

QVariant field(const QSqlQuery &query, const QString &column)
{
    const int at = query.record().indexOf(column);
    if (at < 0)
        throw ProgramError(ErrorNumber::ItemNotFound,
                           QStringLiteral("Item cannot be found in the collection corresponding to the "
                                          "requested name or ordinal (") +
                               column + QLatin1Char(')'));
    return query.value(at);
}

QString text(const QVariant &value)
{
    if (value.isNull())
        invalidNull();
    return value.toString();
}

qint64 number(const QVariant &value)
{
    if (value.isNull())
        invalidNull();
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        throw ProgramError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return n;
}

QDateTime dateTime(const QVariant &value)
{
    if (value.isNull())
        invalidNull();
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return value.toDateTime();
    const QString t = value.toString().trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    throw ProgramError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}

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
        throw ProgramError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return n != 0;
}

// The part of the role table a role code falls in.
enum class Side { Skip, Held, Pivot, Both, Child, Parent, Unknown };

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
    if (upperRole == QLatin1String("C") || upperRole == QLatin1String("CV") || upperRole == QLatin1String("VC"))
        return Side::Child;
    if (upperRole == QLatin1String("P") || upperRole == QLatin1String("PV") || upperRole == QLatin1String("VP"))
        return Side::Parent;
    return Side::Unknown;
}

struct RawTransaction {
    QVariant id, masterId, typeId, userCloseId, pin, role, timeClose;
};

} // namespace

TaskGathering::TaskGathering(ProgramState &state) : m_state(state), m_sql(state) {}

QString TaskGathering::TransactionRecord(qint64 id, qint64 parcelId, const QString &transType, const QString &pin,
                                         const QString &role, const QString &machineUser, const QString &timeClose)
{
    return QString::number(id) + QLatin1Char('|') + QString::number(parcelId) + QLatin1Char('|') + transType +
           QLatin1Char('|') + pin + QLatin1Char('|') + role + QLatin1Char('|') + machineUser + QLatin1Char('|') +
           timeClose;
}

bool TaskGathering::open(QSqlQuery &query, const QString &baseSql, const QVariantList &values)
{
    query.setForwardOnly(true);
    m_sql.Execute(query, m_sql.Convert(baseSql), values);
    return query.next();
}

void TaskGathering::Gather(long taskId, const QStringList &columns, const QString &acresColumn, int &maxAliasWidth,
                           TaskCollections &collections)
{
    const ProgramState &s = m_state;
    const QString id = QString::number(taskId);
    auto from = [this](const QString &table, const QString &column) {
        return QStringLiteral("SELECT * FROM ") + m_sql.Quoted(table) + QStringLiteral(" WHERE ") +
               m_sql.Quoted(column) + QStringLiteral(" = ?");
    };

    // The task.
    qint64 type = 0, userOpen = 0;
    QString genesis, guid, status;
    QDateTime timeOpen;
    bool isNumber = false;
    {
        QSqlQuery task(m_sql.Database());
        if (!open(task, from(s.tblTasks, s.colTasksID), {qlonglong(taskId)}))
            throw ProgramError(ErrorNumber::UnknownTask, QStringLiteral("Unknown TaskID[") + id +
                                                             QStringLiteral("] in table[") + s.tblTasks +
                                                             QLatin1Char(']') + kAbort);
        type = number(field(task, s.colTasksType));
        userOpen = number(field(task, s.colTasksUserOpen));
        genesis = text(field(task, s.colTasksGenesis));
        guid = text(field(task, s.colTasksGUID));
        status = text(field(task, s.colTasksStatus));
        timeOpen = dateTime(field(task, s.colTasksTimeOpen));
        isNumber = flag(field(task, s.colTasksIsNumber));
    }

    // Its type; every alias counts for the width.
    QString typeName;
    bool typeFound = false;
    {
        QSqlQuery types(m_sql.Database());
        if (!open(types, QStringLiteral("SELECT * FROM ") + m_sql.Quoted(s.tblTaskTypes), {}))
            throw ProgramError(ErrorNumber::NoTaskTypeCodes,
                               QStringLiteral("No TaskType Codes found in table[") + s.tblTaskTypes +
                                   QLatin1Char(']') + kAbort);
        do {
            const QString name = text(field(types, s.colTaskTypesName));
            const QString alias = text(field(types, s.colTaskTypesAlias));
            if (alias.size() > maxAliasWidth)
                maxAliasWidth = int(alias.size());
            if (number(field(types, s.colTaskTypesID)) == type) {
                typeName = name;
                typeFound = true;
            }
        } while (types.next());
    }
    if (!typeFound)
        throw ProgramError(ErrorNumber::UnknownTaskType,
                           QStringLiteral("Unknown TaskType Code[") + QString::number(type) +
                               QStringLiteral("] in table[") + s.tblTaskTypes + QLatin1Char(']') + kAbort);

    // The opening user.
    QSqlQuery users(m_sql.Database());
    users.setForwardOnly(true);
    m_sql.Prepare(users, m_sql.Convert(from(s.tblUsers, s.colUsersID)));
    auto user = [&](qint64 userId) -> std::optional<QString> {
        m_sql.Rerun(users, {userId});
        if (!users.next())
            return std::nullopt;
        const QString userName = text(field(users, s.colUsersUserName));
        const QString machine = text(field(users, s.colUsersMachine));
        users.finish();
        return machine + QLatin1Char(':') + userName;
    };
    const std::optional<QString> opener = user(userOpen);
    if (!opener)
        throw ProgramError(ErrorNumber::UnknownUserOpen,
                           QStringLiteral("Unknown UserOpen Code[") + QString::number(userOpen) +
                               QStringLiteral("] in table[") + s.tblUsers + QLatin1Char(']') + kAbort);

    collections.Task.Add(qlonglong(taskId));
    collections.Task.Add(typeName);
    collections.Task.Add(genesis);
    collections.Task.Add(guid);
    collections.Task.Add(*opener);
    collections.Task.Add(timeOpen);
    collections.Task.Add(isNumber ? QStringLiteral("True") : QStringLiteral("False"));
    collections.Task.Add(status);

    // The task's transactions, read whole before each is looked into.
    QList<RawTransaction> rows;
    {
        QSqlQuery transactions(m_sql.Database());
        if (!open(transactions, from(s.tblTransactions, s.colTransactionsTaskID), {qlonglong(taskId)}))
            throw ProgramError(ErrorNumber::UnknownTransactionTask,
                               QStringLiteral("Unknown TaskID[") + id + QStringLiteral("] in table[") +
                                   s.tblTransactions + QLatin1Char(']') + kAbort);
        do {
            rows.append({field(transactions, s.colTransactionsID), field(transactions, s.colTransactionsMasterID),
                         field(transactions, s.colTransactionsTypeID),
                         field(transactions, s.colTransactionsUserCloseID), field(transactions, s.colTransactionsPIN),
                         field(transactions, s.colTransactionsRole), field(transactions, s.colTransactionsTimeClose)});
        } while (transactions.next());
    }

    QSqlQuery transTypes(m_sql.Database());
    transTypes.setForwardOnly(true);
    m_sql.Prepare(transTypes, m_sql.Convert(from(s.tblTransTypes, s.colTransTypesID)));
    ParcelColumnTexts parcels(m_state, columns, acresColumn);

    for (const RawTransaction &row : rows) {
        const qint64 transactionId = number(row.id);
        const qint64 parcelId = number(row.masterId);
        const qint64 typeId = number(row.typeId);
        const qint64 userCloseId = number(row.userCloseId);
        const QString pin = text(row.pin);
        const QString role = text(row.role);
        const QString timeClose = row.timeClose.isNull() ? QStringLiteral("Null") : GeneralDate::Text(dateTime(row.timeClose));

        m_sql.Rerun(transTypes, {typeId});
        if (!transTypes.next())
            throw ProgramError(ErrorNumber::UnknownTransactionType,
                               QStringLiteral("Unknown TransactionType Code[") + QString::number(typeId) +
                                   QStringLiteral("] in table[") + s.tblTransTypes + QLatin1Char(']') +
                                   kAbort);
        const QString transType = text(field(transTypes, s.colTransTypesName));
        transTypes.finish();

        const std::optional<QString> closer = user(userCloseId);
        if (!closer)
            throw ProgramError(ErrorNumber::UnknownUserClose,
                               QStringLiteral("Unknown UserClose Code[") + QString::number(userCloseId) +
                                   QStringLiteral("] in table[") + s.tblUsers + QLatin1Char(']') + kAbort);

        ParcelColumnTexts::Texts texts;
        if (!parcels.Read(parcelId, texts))
            throw ProgramError(ErrorNumber::UnknownParcel,
                               QStringLiteral("Unknown ID[") + QString::number(parcelId) +
                                   QStringLiteral("] in table[") + s.tblParcels + QLatin1Char(']') + kAbort);

        const QString upper = role.toUpper();
        const Side side = sideOf(upper);
        if (side == Side::Skip)
            continue;
        if (side == Side::Unknown)
            throw ProgramError(ErrorNumber::UnknownRole,
                               QStringLiteral("Unknown Role Code[") + role + QStringLiteral("] in table[") +
                                   s.tblTransactions + QStringLiteral("] for Transaction ID[") +
                                   QString::number(transactionId) + QLatin1Char(']') + kAbort);
        QString used = role;
        bool toChildren = side == Side::Child;
        if (side == Side::Held) {
            // Case matters here: only the type named exactly "Add" makes a child.
            toChildren = transType == QLatin1String("Add");
            used = toChildren ? QStringLiteral("C") : QStringLiteral("P");
        }
        const QString record = TransactionRecord(transactionId, parcelId, transType, pin, used, *closer, timeClose);
        switch (side) {
        case Side::Pivot: collections.Pivots.Add(record); break;
        case Side::Both:
            collections.Parents.Add(record);
            collections.Children.Add(record);
            break;
        default: (toChildren ? collections.Children : collections.Parents).Add(record); break;
        }
        collections.AddParcelItems(used, pin, texts.commons, texts.blobs, texts.acres);
    }
}

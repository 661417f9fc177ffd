/*
 * Finds the tasks around a parcel by a breadth-first walk through the transactions, then turns the
 * parcels of those tasks into report rows. Build drops the last result, looks up the parcel's id,
 * walks the sides asked for, sorts the tasks and reads their rows. Both sides run the same walk
 * with different roles and counting rules, and both add to m_tasks, so the child side, which goes
 * first, settles what still counts as new to the parent side. Values are bound by position, so the
 * lists must grow in the order of the placeholders in the text.
 */
#include "reports/GenealogyReportWalk.h"

#include "platform/db/QueryRows.h"
#include "platform/report/ReportRows.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"
#include "platform/db/SqlDialect.h"
#include "platform/system/RegionalDate.h"
#include "parcels/PinSegmentHelpers.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

QString GenealogyReportWalk::RoleText(const QString &role)
{
    if (role == TransactionRole::Parent)
        return QStringLiteral("Parent");
    if (role == TransactionRole::Both)
        return QStringLiteral("Parent/Child");
    if (role == TransactionRole::CondoHeader)
        return QStringLiteral("Condo Header");
    if (role == TransactionRole::Pivot)
        return QStringLiteral("Pivot");
    if (role == TransactionRole::Child)
        return QStringLiteral("Child");
    return QString();
}

// A date that comes as text is tried as an ISO date and time, then with a blank between the two,
// then by its first ten characters alone. So "2022-07-08 junk" fails the first two and still gives
// July 8, 2022.
QString GenealogyReportWalk::ShortDate(const QVariant &value)
{
    if (value.isNull())
        return QString();
    QDateTime when = value.toDateTime();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        when = QDateTime::fromString(text, Qt::ISODate);
        if (!when.isValid())
            when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!when.isValid())
            when = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime());
        // The value goes back as it was stored, with the blanks that were trimmed off for the
        // parsing.
        if (!when.isValid() || !when.date().isValid())
            return value.toString();
    }
    return RegionalDate::Text(when.date());
}

QString GenealogyReportWalk::ProperCase(const QString &text)
{
    // Only whitespace starts a new word, and a word that begins with another sign stays lower
    // case: "(JOHN DOE)" gives "(john Doe)", and "O'BRIEN" gives "O'brien".
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

QList<GenealogyReportWalk::Task> GenealogyReportWalk::read(const QString &sql,
                                                           const QVariantList &values) const
{
    const ProjectSql project(m_state);
    QSqlQuery query = project.Select(project.Convert(sql), values);
    QList<Task> rows;
    // Columns are taken by position, so a statement passed in must select the task id first and
    // the close time second.
    while (QueryRows::Next(query))
        rows << Task{query.value(0).toLongLong(), query.value(1)};
    return rows;
}

bool GenealogyReportWalk::listed(qint64 id) const
{
    // Searches the tasks of both sides, since the two walks share the list.
    return std::any_of(m_tasks.begin(), m_tasks.end(), [id](const Task &t) { return t.id == id; });
}

// The tasks in which the parcel itself took part in one of the roles.
QString GenealogyReportWalk::firstStatement(const QList<TransactionRole> &roles, const QString &order,
                                            QVariantList &values) const
{
    const ProjectSql sql(m_state);
    // DISTINCT works on the pair of id and close time, so a task whose transactions closed at two
    // times comes back as two rows with one id. The role codes are added behind the parcel id that
    // the caller has already put into the values.
    return sql.Filled(
        "SELECT DISTINCT {colTransactionsTaskID},{colTransactionsTimeClose} AS [Date]"
        " FROM {tblTransactions} WHERE {colTransactionsMasterID} = ? AND {colTransactionsRole} " +
        BoundIn(roles, values) + " ORDER BY {colTransactionsTimeClose} " + order);
}

// The tasks in which a parcel out of (or into) the level's tasks took part;
// the level's task ids take the place of %LEVEL%.
QString GenealogyReportWalk::levelStatement(const QList<TransactionRole> &inner,
                                            const QList<TransactionRole> &outer, const QString &order,
                                            QVariantList &values) const
{
    const ProjectSql sql(m_state);
    // Two separate statements, because both calls append to the same values and C++ leaves the
    // order of calls within one expression open. The inner roles' placeholders stand first in the
    // text, so their codes must be added first.
    const QString innerRoles = BoundIn(inner, values);
    const QString outerRoles = BoundIn(outer, values);
    return sql.Filled("SELECT DISTINCT {colTransactionsTaskID},{colTransactionsTimeClose} AS [Date]"
                      " FROM {tblTransactions} WHERE {colTransactionsMasterID} IN"
                      " (SELECT {colTransactionsMasterID} FROM {tblTransactions}"
                      " WHERE {colTransactionsTaskID} IN (%LEVEL%) AND {colTransactionsRole} " +
                      innerRoles + ") AND {colTransactionsRole} " + outerRoles +
                      " ORDER BY {colTransactionsTimeClose} " + order);
}

// The child side: the tasks the parcel went into as a parent, then level by
// level the tasks its children went into. Every first row counts toward the
// cap and is listed, repeats included; later only new tasks count.
void GenealogyReportWalk::childSide(qint64 parcelId, int cap)
{
    // Ascending close times make the cap keep the earliest tasks of a level.
    walk({.first = {TransactionRole::Parent, TransactionRole::Both, TransactionRole::CondoHeader},
          .inner = {TransactionRole::Child, TransactionRole::CondoHeader, TransactionRole::Both},
          .outer = {TransactionRole::Parent, TransactionRole::CondoHeader, TransactionRole::Both},
          .order = QStringLiteral("ASC"),
          .firstListsRepeats = true,
          .levelCountsRepeats = false},
         parcelId, cap);
}

// The parent side, the other way round: first rows count when new, and on
// the later levels every row counts, also one of a listed task.
void GenealogyReportWalk::parentSide(qint64 parcelId, int cap)
{
    // Descending close times make the cap keep the latest tasks of a level.
    walk({.first = {TransactionRole::Child, TransactionRole::Both, TransactionRole::CondoHeader},
          .inner = {TransactionRole::Parent, TransactionRole::CondoHeader, TransactionRole::Both},
          .outer = {TransactionRole::Child, TransactionRole::CondoHeader, TransactionRole::Both},
          .order = QStringLiteral("DESC"),
          .firstListsRepeats = false,
          .levelCountsRepeats = true},
         parcelId, cap);
}

// The first statement gives the parcel's own tasks; after that the tasks newly listed on one level
// supply the ids for the next query. It ends when a level brings nothing new or the count reaches
// the cap.
void GenealogyReportWalk::walk(const Side &side, qint64 parcelId, int cap)
{
    int counter = 0;
    QList<qint64> level;
    // Lists a task (a repeat only when asked) and counts it; true at the cap.
    const auto take = [&](const Task &task, bool listRepeat, bool countRepeat) {
        const bool fresh = listRepeat || !listed(task.id);
        // Past the first rows only tasks not yet listed join the level, so parcels that lead back
        // to an earlier task cannot keep the walk going for ever.
        if (fresh) {
            m_tasks << task;
            level << task.id;
        }
        // The count can run ahead of the list where repeats count. With a cap of 3 on the parent
        // side, task 10 found first makes 1, a later row of task 10 makes 2 and a new task 11
        // makes 3: the walk stops with two tasks listed.
        if (fresh || countRepeat)
            ++counter;
        return counter >= cap;
    };
    QVariantList firstValues{parcelId};
    const QString first = firstStatement(side.first, side.order, firstValues);
    for (const Task &task : read(first, firstValues))
        if (take(task, side.firstListsRepeats, false))
            break;
    // The ids go into the text and not into the values, so the statement and its role codes are
    // built once and serve the later levels unchanged.
    QVariantList nextValues;
    const QString next = levelStatement(side.inner, side.outer, side.order, nextValues);
    while (!level.isEmpty() && counter < cap) {
        // The marker is replaced in a copy, which leaves it in place for the next level. The ids
        // must be in the text before the level is cleared, as take then fills it with the tasks of
        // the next one.
        const QString sql = QString(next).replace(QLatin1String("%LEVEL%"), ProjectSql::IdList(level));
        level.clear();
        for (const Task &task : read(sql, nextValues))
            if (take(task, false, side.levelCountsRepeats))
                break;
    }
}

void GenealogyReportWalk::sort(const Settings &settings)
{
    auto before = [&](const Task &a, const Task &b) {
        if (!settings.byTaskDate)
            return a.id < b.id;
        // The key begins with the ISO form, in which text order is time order: "2022-07-08T..."
        // comes before "2022-11-02T...". The value's own text follows, so that values that convert
        // to no date are still ordered. A null date has an empty key and comes first when
        // ascending.
        const QString x =
            a.date.isNull() ? QString() : a.date.toDateTime().toString(Qt::ISODate) + a.date.toString();
        const QString y =
            b.date.isNull() ? QString() : b.date.toDateTime().toString(Qt::ISODate) + b.date.toString();
        return x < y;
    };
    // Descending order swaps the arguments instead of negating the result, since a negated "less"
    // would call equal tasks smaller than each other, which the sort does not allow. Equal tasks
    // keep the order of the walk in both directions.
    std::stable_sort(m_tasks.begin(), m_tasks.end(), [&](const Task &a, const Task &b) {
        return settings.ascending ? before(a, b) : before(b, a);
    });
}

QString GenealogyReportWalk::taskStatement() const
{
    const ProjectSql sql(m_state);
    // buildRows reads these columns by position, for instance 5 for the role and 6 for the close
    // time, and binds the task id and then the role to leave out. The users are joined with LEFT
    // so that a task whose opener has no user record still gives its rows.
    return sql.Filled(
        "SELECT {tblTasks}.{colTasksID}, {tblTasks}.{colTasksType} as TaskTypeID,"
        " {tblTaskTypes}.{colTaskTypesAlias} as TaskType, {tblTasks}.{colTasksTimeOpen},"
        " {tblTransTypes}.{colTransTypesName} as TransType, {tblTransactions}.{colTransactionsRole},"
        " {tblTransactions}.{colTransactionsTimeClose}, {tblParcels}.{colPin}, {tblUsers}.{colUsersUserName}"
        " FROM {tblParcels} INNER JOIN {tblTransactions}"
        " ON {tblParcels}.{colParcelID} = {tblTransactions}.{colTransactionsMasterID}"
        " INNER JOIN {tblTasks} ON {tblTransactions}.{colTransactionsTaskID} = {tblTasks}.{colTasksID}"
        " LEFT JOIN {tblUsers} ON {tblTasks}.{colTasksUserOpen} = {tblUsers}.{colUsersID}"
        " INNER JOIN {tblTaskTypes} ON {tblTaskTypes}.{colTaskTypesID} = {tblTasks}.{colTasksType}"
        " INNER JOIN {tblTransTypes}"
        " ON {tblTransactions}.{colTransactionsTypeID} = {tblTransTypes}.{colTransTypesID}"
        " WHERE {tblTasks}.{colTasksID} = ? AND {tblTransactions}.{colTransactionsRole} <> ?"
        " ORDER BY {tblParcels}.{colPin}");
}

void GenealogyReportWalk::buildRows()
{
    // The rows are the report's only once every task's are read.
    auto built = std::make_shared<ReportRows>(
        QStringList{"ID", "PIN", "Role", "TimeOpen", "TimeClose", "TaskType", "TransType", "UserName"});
    const ProjectSql project(m_state);
    const QString sql = project.Convert(taskStatement());
    // The passes set the order of rows within a task: parents, then condo headers and pivots, then
    // children. Inside a pass the statement's order by PIN holds. A role in none of the passes
    // gives no row.
    static const QList<QList<TransactionRole>> passes{{TransactionRole::Parent, TransactionRole::Both},
                                                      {TransactionRole::CondoHeader, TransactionRole::Pivot},
                                                      {TransactionRole::Child}};
    for (const Task &task : m_tasks) {
        QSqlQuery query = project.Select(sql, {task.id, QString(Code(TransactionRole::Link))});
        // Read into memory at once, as the three passes go over the same rows.
        const QList<QVector<QVariant>> rows = ProjectSql::ReadRows(query).values;
        for (const QList<TransactionRole> &roles : passes) {
            for (const QVector<QVariant> &row : rows) {
                const qint64 type = row[1].toLongLong();
                // A task of these two types remains in Tasks() but adds nothing to the report.
                if (type == m_state.retireTaskTypeID || type == m_state.unretireTaskTypeID)
                    continue;
                const QString role = m_state.sqlDialect->VariantToText(row[5]).trimmed();
                if (std::none_of(roles.begin(), roles.end(), [&](TransactionRole r) { return role == r; }))
                    continue;
                const QString closed = ShortDate(row[6]);
                // The values must follow the order of the column names given when the rows were
                // made. A transaction without a close time shows "---".
                built->Append(QVector<QVariant>{
                    row[0].toLongLong(),
                    modUtilities::FormatPinForDisplay(m_state, m_state.sqlDialect->PinToText(row[7])),
                    RoleText(role), ShortDate(row[3]), closed.isEmpty() ? QStringLiteral("---") : closed,
                    m_state.sqlDialect->VariantToText(row[2]), m_state.sqlDialect->VariantToText(row[4]),
                    ProperCase(m_state.sqlDialect->VariantToText(row[8]))});
            }
        }
    }
    m_rows = std::move(built);
}

GenealogyReportWalk::Outcome GenealogyReportWalk::Build(const QString &pin, const Settings &settings)
{
    // Cleared before the first query, so that a run that ends early or throws does not leave the
    // rows of the parcel asked for before.
    m_tasks.clear();
    m_rows.reset();
    const ProjectSql project(m_state);
    QSqlQuery lookup =
        project.Select(project.Statement("SELECT {colParcelID} FROM {tblParcels} WHERE {colPin} = ?"), {pin});
    if (!QueryRows::Next(lookup))
        return Outcome::NoParcel;
    const qint64 parcelId = lookup.value(0).toLongLong();
    if (settings.showChildren)
        childSide(parcelId, settings.childCap);
    if (settings.showParents)
        parentSide(parcelId, settings.parentCap);
    // Also the outcome when neither side was asked for.
    if (m_tasks.isEmpty())
        return Outcome::NoGenealogy;
    sort(settings);
    buildRows();
    return Outcome::Built;
}

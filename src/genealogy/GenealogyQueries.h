#pragma once

// The genealogy's questions to the task tables. Parcels are related only
// through tasks: a task's parent side is its "P" and "B" rows, its child side
// its "C" and "B" rows; a pivot task type puts its "XP" parcel between the
// two sides and a condominium task its "XH" header. Nothing here writes or
// touches a widget; the genealogy page and the genealogy report read it.
//
// The reading functions take ids as whole numbers and bind them, and throw
// DatabaseError (with the statement) when the database refuses; their
// callers report at their own boundary.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <QSet>
#include <QVariant>

struct ProgramState;

// One transaction row of a task joined with its parcel.
struct RelativeRow {
    qint64 masterId = 0;
    QVariant pin, acreage, active, activeDate;
    QString role;
    qint64 transId = 0;
    qint64 transType = 0;
};

// One task a parcel took part in; type and user are null when their rows
// are missing.
struct ParcelTaskRow {
    qint64 id = 0;
    QVariant timeOpen;
    QString status;
    QVariant taskType, taskTypeId, userName;
};

class GenealogyQueries {
public:
    // frmStart.ParcelHasGenealogy: true when any transaction row, of any
    // role, names the parcel. Errors are reported and give false.
    static bool ParcelHasGenealogy(ProgramState &state, long masterId);
    // frmStart.TaskHasComplexGenealogy: true when one of the parcels took
    // part in a task whose type is none of the ADD, RETIRE and UNRETIRE task
    // types, whatever the task's status. It guards deletes, so a question it
    // cannot answer (no parcel given, a failing query, reported) also gives
    // true.
    static bool TaskHasComplexGenealogy(ProgramState &state, const QList<qint64> &masterIds);
    // The same question for many parcels in one statement: the ids among
    // them with a transaction row. Throws DatabaseError on failure.
    static QSet<long> ParcelsWithGenealogy(const ProgramState &state, const QList<long> &masterIds);
    // The same for the parcels of a folder: those whose PIN starts with the
    // prefix (the ids of parcels with other PINs may come too, as the
    // database's LIKE matches letters). Throws DatabaseError on failure.
    static QSet<long> FolderParcelsWithGenealogy(const ProgramState &state, const QString &pinPrefix);
    // Its statement, ready to run: it selects the ids alone.
    static QString FolderParcelsWithGenealogyStatement(const ProgramState &state, const QString &pinPrefix);

    // frmStart.GetTasks: the tasks in which the parcel has any transaction,
    // one row per task, in the order the database gives them.
    static QList<ParcelTaskRow> GetTasks(const ProgramState &state, qint64 masterId);
    // frmStart.GetTransRelatives: the task's members of the role and of
    // role "B", by PIN; "A" gives every row of the task, link rows
    // included, by role descending and then PIN. The parents ("P") of an
    // ADD CONDO UNITS task are its header ("XH").
    static QList<RelativeRow> GetTransRelatives(const ProgramState &state, qint64 taskId,
                                                const QString &role);
    // The role GetTransRelatives takes for every row of the task.
    static constexpr QLatin1StringView AllRoles{"A"};
    // frmStart.GetParcelRelatives: the parcel's children (relation "C") or
    // parents (any other relation) through its tasks, by PIN, not made
    // distinct (the parcel itself included when it has role "B").
    static QList<RelativeRow> GetParcelRelatives(const ProgramState &state, qint64 masterId,
                                                 const QString &relation);
    // frmStart.GetTaskTypeID: the task's type id. Throws DatabaseError 94
    // for a task without a row or with no type.
    static long GetTaskTypeID(const ProgramState &state, qint64 taskId);
    // frmStart.TaskContainsXHorXP: "XH" or "XP", whichever of the task's
    // distinct roles the database gives first; empty when it has neither.
    static QString TaskContainsXHorXP(const ProgramState &state, qint64 taskId);
    // modUtilities.IsPivotParcel: true when the parcel has a row of role "XP".
    static bool IsPivotParcel(const ProgramState &state, qint64 masterId);
    // modUtilities.GetLinkTransID: the id of the task's link row ("L") of
    // the parcel; -1 when it has none.
    static qint64 GetLinkTransID(const ProgramState &state, qint64 taskId, qint64 masterId);

private:
    static QList<RelativeRow> readRelatives(const ProgramState &state, const QString &sql,
                                            const QVariantList &values, bool masterFirst);
    // The task's type id; 0 for a task without a row or a type unless one
    // is required (then DatabaseError 94).
    static long taskType(const ProgramState &state, qint64 taskId, bool typeRequired);
};

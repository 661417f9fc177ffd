#pragma once

// The words of tasks, their transactions and the parcel columns they set:
// each a type, with the code the database, the create-task grid and the
// messages spell it with (Code). A grid cell or a column value compares with a
// code directly, and a statement binds the code:
//     if (m_c.text(r, cols.Role) == CtRowRole::Header) ...
//     values << QString(Code(TaskStatus::Completed));

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The task-mode list's items, by their index.
enum class TaskMode { AddNew = 0, AddExisting = 1, Edit = 2, Delete = 3 };

// A task's Status column.
enum class TaskStatus { Open, Completed };

// The Role column of a stored transaction.
enum class TransactionRole {
    Parent,      // "P"
    Child,       // "C"
    Both,        // "B": a parent that survives the task
    Link,        // "L": the open link transaction of a new parcel
    CondoHeader, // "XH": the condominium common area
    Pivot        // "XP": the new pivot parcel
};

// The role of a create-task grid row.
enum class CtRowRole {
    Parent,          // "P"
    SurvivingParent, // "PS": listed again among the children as "CX"
    CondoParent,     // "XH": a condominium common area as parent
    Header,          // "ROLE": the row between parents and children
    Child,           // "C"
    SurvivingChild,  // "CX": the child copy of a "PS" parent
    CondoChild,      // "CXH": a condominium common area as child
    Pivot            // "XP": the new pivot parcel
};

// A parcel's ACTIVE column, which the tasks set: "Y" active, "N" retired.
enum class ParcelActive { Yes, No };

// A parcel's link STATUS column; Null or empty is unlinked.
enum class ParcelStatus {
    Linked,     // "L"
    AlsoLinked, // "B": counted as linked too
    Historical  // "H": retired under a parcel-fabric model
};

// A database null in a grid cell.
inline constexpr QLatin1StringView NullText{"<Null>"};

constexpr QLatin1StringView Code(TaskStatus status)
{
    return status == TaskStatus::Completed ? QLatin1StringView("C") : QLatin1StringView("O");
}

constexpr QLatin1StringView Code(TransactionRole role)
{
    switch (role) {
    case TransactionRole::Parent:
        return QLatin1StringView("P");
    case TransactionRole::Child:
        return QLatin1StringView("C");
    case TransactionRole::Both:
        return QLatin1StringView("B");
    case TransactionRole::Link:
        return QLatin1StringView("L");
    case TransactionRole::CondoHeader:
        return QLatin1StringView("XH");
    case TransactionRole::Pivot:
        return QLatin1StringView("XP");
    }
    return QLatin1StringView();
}

constexpr QLatin1StringView Code(CtRowRole role)
{
    switch (role) {
    case CtRowRole::Parent:
        return QLatin1StringView("P");
    case CtRowRole::SurvivingParent:
        return QLatin1StringView("PS");
    case CtRowRole::CondoParent:
        return QLatin1StringView("XH");
    case CtRowRole::Header:
        return QLatin1StringView("ROLE");
    case CtRowRole::Child:
        return QLatin1StringView("C");
    case CtRowRole::SurvivingChild:
        return QLatin1StringView("CX");
    case CtRowRole::CondoChild:
        return QLatin1StringView("CXH");
    case CtRowRole::Pivot:
        return QLatin1StringView("XP");
    }
    return QLatin1StringView();
}

constexpr QLatin1StringView Code(ParcelActive active)
{
    return active == ParcelActive::Yes ? QLatin1StringView("Y") : QLatin1StringView("N");
}

constexpr QLatin1StringView Code(ParcelStatus status)
{
    switch (status) {
    case ParcelStatus::Linked:
        return QLatin1StringView("L");
    case ParcelStatus::AlsoLinked:
        return QLatin1StringView("B");
    case ParcelStatus::Historical:
        return QLatin1StringView("H");
    }
    return QLatin1StringView();
}

// A parcel counts as linked to the map with the STATUS "L" or "B" (exactly:
// the comparison is case-sensitive).
inline bool IsLinked(const QString &status);

// The text of a task mode is its index in the list.
constexpr int Index(TaskMode mode)
{
    return static_cast<int>(mode);
}

inline bool operator==(const QString &text, TaskStatus status)
{
    return text == Code(status);
}
inline bool operator==(const QString &text, TransactionRole role)
{
    return text == Code(role);
}
inline bool operator==(const QString &text, CtRowRole role)
{
    return text == Code(role);
}
inline bool operator==(const QString &text, ParcelActive active)
{
    return text == Code(active);
}
inline bool operator==(const QString &text, ParcelStatus status)
{
    return text == Code(status);
}
inline bool IsLinked(const QString &status)
{
    return status == ParcelStatus::Linked || status == ParcelStatus::AlsoLinked;
}
// A create-task grid row on the parents' side ("P", "PS", "XH") or the
// children's side ("C", "CX", "CXH").
inline bool IsParentRow(const QString &role)
{
    return role == CtRowRole::Parent || role == CtRowRole::SurvivingParent || role == CtRowRole::CondoParent;
}
inline bool IsChildRow(const QString &role)
{
    return role == CtRowRole::Child || role == CtRowRole::SurvivingChild || role == CtRowRole::CondoChild;
}
// A task mode held as the list's index.
constexpr bool operator==(long index, TaskMode mode)
{
    return index == Index(mode);
}

// An IN list of roles bound in a statement: gives "IN (?,?,...)" and adds
// the roles' codes to the statement's values, so that the text is built in
// the order its values are bound:
//     sql += " AND " + role + " " + BoundIn({TransactionRole::Child, TransactionRole::Both}, values);
inline QString BoundIn(const QList<TransactionRole> &roles, QVariantList &values)
{
    QStringList marks;
    for (TransactionRole role : roles) {
        marks << QStringLiteral("?");
        values << QString(Code(role));
    }
    return QStringLiteral("IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// A code written into a statement's text as a quoted literal ('C'). Codes are
// bound where the statement runs as it is built; this is for the statements
// whose text travels or is shown as it always was (the task filter's
// condition, the report and folder statements, the link-status writes).
template <class Word> QString Literal(Word word)
{
    return QLatin1Char('\'') + Code(word) + QLatin1Char('\'');
}

#pragma once

// The words of tasks and their transactions: each a type, with the code the
// database, the create-task grid and the messages spell it with (Code). A grid
// cell or a column value compares with a code directly:
//     if (m_c.text(r, cols.Role) == CtRowRole::Header) ...
//     values << QString(Code(TaskStatus::Completed));

#include <QLatin1StringView>
#include <QString>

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
// A task mode held as the list's index.
constexpr bool operator==(long index, TaskMode mode)
{
    return index == Index(mode);
}

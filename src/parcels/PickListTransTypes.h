#pragma once

// The transaction types under which the parcel pick list adds the parcels it
// returns to an existing task, and the role that a chosen type gives them.

#include <QList>
#include <QString>

struct ProgramState;

class PickListTransTypes {
public:
    struct Choice {
        long id = 0;
        QString name;
    };

    // The types offered for a role (1 parents, 2 children) of a task of type
    // taskTypeId: for children only the ADD type; for parents the one type
    // that the task type names for its parents, or, when it names none (empty
    // or -1), every type but ADD, LINK and MODIFY. Throws DatabaseError.
    static QList<Choice> Load(ProgramState &state, long taskTypeId, long mode);

    // The role a transaction type gives the parcels: 1 for DELETE, RETIRE and
    // UNRETIRE, 2 for ADD, 3 for any other type.
    static long RoleOf(const ProgramState &state, long transTypeId);
};

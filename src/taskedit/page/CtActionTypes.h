#pragma once

#include <QList>
#include <QPair>
#include <QString>

struct ProgramState;

// The transaction types a create-task row may be given by hand: RETIRE,
// UNRETIRE and every type that is not the system's, read from the
// transaction types' table.
class CtActionTypes {
public:
    using Types = QList<QPair<long, QString>>;

    // Each type's id and name, in the table's order.
    static Types Read(ProgramState &state);
};

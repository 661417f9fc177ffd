#pragma once

// Looks an outside inheritance source up for the master value of the chosen
// parent: the first row of the source's table whose related column equals
// the value, read through a connection opened for this one look-up.
//
// The master value reaches the statement as a bound value: as a number when
// the related column is numeric on the outside database (a value that is no
// number is refused with the error message), else as text. The outside
// names (table, related column, mapped columns) are quoted for the outside
// database's kind.

#include "taskedit/parcels/clsExtInheritance.h"

#include <QString>
#include <QVariant>

class ProgramError;
class ProjectSql;

struct ProgramState;

class ExternalInheritanceLookup {
public:
    enum class Outcome {
        Found,       // the row was read; values holds the mapped columns
        NotAsked,    // no master field, or an empty master value
        Unreachable, // the source could not be opened
        NoRow,       // no row has the master value
        Failed,      // an error, shown; values holds what was read before it
    };
    struct Result {
        Outcome outcome = Outcome::NotAsked;
        // Local parcel column → the outside value as text (a null as empty
        // text), in the order of the source's field map.
        clsExtInheritance::FieldMap values;
    };

    explicit ExternalInheritanceLookup(ProgramState &state) : m_state(state) {}

    // Errors are shown in the short form of the inheritance's outside
    // look-up, with the statement once it was built; nothing is shown for
    // a source that cannot be opened or a value that no row has.
    Result MasterRecord(const clsExtInheritance &source, const QString &masterValue);

    // The master value as the number it stands for; false when it is none.
    static bool ReadNumber(const QString &text, QVariant &number);

private:
    Result query(const clsExtInheritance &source, const QString &masterValue, const QString &connectionName);
    static QString statement(const clsExtInheritance &source, const ProjectSql &sql);
    void reportError(const ProgramError &error);

    ProgramState &m_state;
};

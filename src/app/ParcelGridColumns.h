#pragma once

#include "base/grid/ParcelGridColumn.h"

#include <QList>
#include <QString>

struct ProgramState;

// The columns of the parcel grid, in four groups: the PIN segments of the
// "Database" format, one picture column per linked view, the genealogy
// history column, and the configured extra parcel columns.
class ParcelGridColumns {
public:
    // quotedPin is the PIN column as the SQL dialect quotes it. Throws
    // std::out_of_range when the project has no "Database" PIN format.
    static QList<ParcelGridColumn> Build(const ProgramState &state, const QString &quotedPin);

private:
    static void addPinSegments(const ProgramState &state, const QString &quotedPin,
                               QList<ParcelGridColumn> &out);
    static void addLinkedViews(const ProgramState &state, QList<ParcelGridColumn> &out);
    static void addExtraColumns(const ProgramState &state, QList<ParcelGridColumn> &out);
};

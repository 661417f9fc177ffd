#pragma once

// Fills the seven task collections for a saved attribute change of one
// parcel: task -1 of the type given ("Attribute" when empty), genesis
// "Brenvik", the stamp's GUID, machine and user and moment, not a number,
// status "C"; one "Modify" transaction with role "B" standing among both the
// parents and the children; the parcel's commons, blob and acres texts.
//
// The attribute id is the parcel id for event type 2 (and any type but 0 and
// 1, 3-6, whose id is a PIN and which find the parcel by the id 0). Stops
// with ProgramError 10000 (no parcel of that id) or 10007 (no row for the
// column statements), 13 for an id that is no whole number.

#include "outside/TaskCollections.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct ProgramState;

class AttributeGathering {
public:
    explicit AttributeGathering(ProgramState &state) : m_state(state) {}

    void Gather(const QString &attributeId, long eventType, const QString &taskType,
                const QStringList &columns, const QString &acresColumn, const QDateTime &now,
                const QString &guid, const QString &machineUser, TaskCollections &collections);

private:
    ProgramState &m_state;
};

#pragma once

// Bulk linking of condominium units (GetCondoUnitsInBulk): the selected
// unlinked, active units are grouped by their common area, units without a
// parent reference get one (from the task that created them, or the one
// common area the user chooses for all the rest) written in one database
// transaction, and the link queue gains per common area the area's own
// "LINK|" entry (when it is among the selected unlinked areas) and one
// "LINKCONDOUNITS|" or "STACKCONDOUNITS|" entry with its units.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class LinkQueue;
class MapLinkWindow;
class ParcelRows;
struct ProgramState;

class CondoUnitLinking {
public:
    CondoUnitLinking(ProgramState &state, MapLinkWindow &window) : m_state(state), m_window(window) {}

    // rows: the parcel grid's selected rows.
    void GetCondoUnitsInBulk(const ParcelRows &rows, LinkQueue &queue);

    // The parent key of units whose common area is not known yet.
    static constexpr auto UnknownParent = "UNKNOWNPARENT";

private:
    // An UPDATE with the values it binds.
    struct Statement {
        QString sql;
        QVariantList values;
    };
    // Unit ids per parent key, keys in the order first met.
    struct Groups {
        QStringList keys;
        QList<QStringList> units;
        void Add(const QString &key, const QString &unitId);
        void Append(const QString &key, const QStringList &unitIds);
        QStringList Take(const QString &key);
    };

    Statement parentUpdate(long parentId, const QString &parentPin, const QVariant &modDate,
                           const QString &where) const;
    void run(const QList<Statement> &statements);

    ProgramState &m_state;
    MapLinkWindow &m_window;
};

#pragma once

// Bulk linking of condominium units (GetCondoUnitsInBulk): the selected
// unlinked, active units are grouped by their common area, units without a
// parent reference get one (from the task that created them, or the one
// common area the user chooses for all the rest) written in one database
// transaction, and the link queue gains per common area the area's own
// "LINK|" entry (when it is among the selected unlinked areas) and one
// "LINKCONDOUNITS|" or "STACKCONDOUNITS|" entry with its units. A unit is
// judged again inside that transaction: one another clerk retired, linked,
// made another type or deleted while the common-area dialog stood gets no
// parent and is not queued, and the clerk is told by its PIN and why.

#include "base/sql/JudgedParcels.h"

#include <QList>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

class LinkQueue;
class MapLinkNews;
class MapLinkWindow;
class ParcelRows;
struct ProgramState;

class CondoUnitLinking {
public:
    CondoUnitLinking(ProgramState &state, MapLinkWindow &window, MapLinkNews &news)
        : m_state(state), m_window(window), m_news(news)
    {
    }

    // rows: the parcel grid's selected rows.
    void GetCondoUnitsInBulk(const ParcelRows &rows, LinkQueue &queue);

    // The parent key of units whose common area is not known yet.
    static constexpr auto UnknownParent = "UNKNOWNPARENT";

private:
    // A unit whose parent reference is written, with its PIN for the clerk.
    struct ParentWrite {
        qint64 unitId;
        QString unitPin;
        long parentId;
        QString parentPin;
    };
    // Unit ids per parent key, keys in the order first met.
    struct Groups {
        QStringList keys;
        QList<QStringList> units;
        void Add(const QString &key, const QString &unitId);
        void Append(const QString &key, const QStringList &unitIds);
        QStringList Take(const QString &key);
        // Drops the units; a group left without units goes too.
        void Remove(const QSet<QString> &unitIds);
    };

    // Why a unit's row is no longer an active, unlinked condominium unit.
    QString judgeUnit(const HeldRecord &row) const;
    // In one database transaction, the parent references of the units still
    // active, unlinked condominium units; gives those written, and adds the
    // others to `passedOver` with the reason.
    QList<ParentWrite> run(const QList<ParentWrite> &writes, const QVariant &modDate,
                           QList<JudgedParcels::PassedOver> &passedOver);

    ProgramState &m_state;
    MapLinkWindow &m_window;
    MapLinkNews &m_news;
};

#pragma once

// The listener's own small map: which parcels have linked features and which
// historical ones, whether an edit session is open, whether the geodatabase is
// versioned, the parcels selected on the map and the parcels drawn but not
// yet linked.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

struct DrawnParcel {
    QString pin;
    qint64 featureId = 0;
    int parcelType = 3;
};

class ListenerMap {
public:
    // Parcel ids with a linked feature, and the map feature id of each.
    QMap<qint64, qint64> linked;
    // Parcel ids with a historical feature.
    QSet<qint64> historical;
    bool editing = true;
    // "LOCAL" for a non-versioned geodatabase, else the version name.
    QString version = QStringLiteral("LOCAL");
    // What the user selected on the map, parcel ids or PINs, until a
    // "SELECT" reports it.
    QStringList selection;
    bool selectionIsPins = false;
    // Parcels drawn on the map that no parcel record is linked to yet.
    QList<DrawnParcel> drawn;

    bool IsLinked(qint64 id) const { return linked.contains(id); }
    // Links a parcel to a feature; a new feature id when none is given.
    void Link(qint64 id, qint64 featureId = 0);
    void Unlink(qint64 id) { linked.remove(id); }
    // Moves a linked parcel's feature into history; false when not linked.
    bool Retire(qint64 id);

private:
    qint64 m_nextFeatureId = 1000;
};

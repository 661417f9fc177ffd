#pragma once

// The numbers of the parcels drawn on the map (a "selectedgeoparcels"
// list): each item's PIN composed by the parcel type and made free against
// the register and the create-task grid. It reads the register through the
// two questions of `Register` only, each asked once per range of numbers,
// and keeps the grid's PINs, features and floors in sets, so a list costs
// time in proportion to its items, the grid's rows and the PINs read.
//
// The composition takes the PIN format's last segment as the unit and the
// one before it as a three-character condominium code.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class PinGlyph;

class DrawnParcelNumbers {
public:
    // The parcel types a drawn parcel is numbered by (the ids of the parcel type list).
    enum ParcelTypeId { Common = 1, Single = 2, Standard = 3 };

    // One drawn parcel: "PIN|feature id|esri type".
    struct Item {
        QString pin;
        QString featureId;
        QString esriType;
    };
    // An item of the list; one without its third field throws ProgramError 9.
    static Item ParseItem(const QString &text);

    struct Register {
        // The stored PINs that match a LIKE pattern (bound; "\" escapes).
        std::function<QSet<QString>(const QString &pattern)> pinsLike;
        // The highest stored PIN that begins with the text; empty for none.
        std::function<QString(const QString &start)> highestPin;
    };

    // typeId: 1 Common, 2 Single, 3 Standard, 4 Multi (one row per floor).
    // Throws ProgramError 9 for a format of fewer than two segments.
    DrawnParcelNumbers(const PinGlyph &glyph, long typeId, int floorsWanted, Register stored);

    // A row the grid holds: its PIN, its feature id, whether it adds a parcel.
    void AddGridRow(const QString &pin, const QString &featureId, bool adds);
    // The PINs of one item's new rows, in order: none when a Standard,
    // Common or Single item's feature is in the grid already or no number is
    // free for it, else one; a Multi item gets one per floor up to the
    // ninth. The PINs count as grid rows from then on.
    QStringList Pins(const Item &item);

    // The items' PINs for which no free number was found, in order.
    const QStringList &Unnumbered() const { return m_unnumbered; }
    // Whether a Multi item would have gone past the ninth floor.
    bool FloorsExceeded() const { return m_floorsExceeded; }

    // The LIKE pattern of a text taken literally ("\" escapes).
    static QString LikeLiteral(const QString &text);

private:
    QStringList floors(const Item &item, const QString &prefix);
    // The first PIN from pin on (counted up in segment n - 2, then n - 3)
    // that no stored parcel and no row holds; empty when there is none.
    QString freePin(const QString &pin);
    bool taken(const QString &pin);
    long floorOf(const QString &pin) const;

    const PinGlyph &m_glyph;
    long m_typeId;
    int m_floorsWanted;
    Register m_stored;
    int m_fields;
    int m_unitStart;
    int m_unitLength;
    int m_codeStart;
    // The characters of the two counted segments: first and one past the last.
    int m_countedFrom;
    int m_countedTo;

    QSet<QString> m_gridPins;
    QSet<QString> m_gridFeatures;
    // Highest floor in the grid by the PIN's start up to its condominium code.
    QHash<QString, long> m_gridFloors;
    QHash<QString, QSet<QString>> m_storedByPattern;
    QHash<QString, long> m_storedFloor;
    // Where counting up from a PIN that is taken goes on; empty: nowhere.
    QHash<QString, QString> m_skip;
    QStringList m_unnumbered;
    bool m_floorsExceeded = false;
};

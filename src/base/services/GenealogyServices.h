#pragma once

// What the main window's start and page activation use of the genealogy page.
// The page's own class implements it; GenealogyStandIn serves until then.

#include <QList>
#include <QSet>

class GenealogyServices {
public:
    virtual ~GenealogyServices() = default;

    // Prepares the page at start and sets the program's genealogy rebind flag.
    virtual void SetupGenealogyControls() = 0;
    // Rebuilds the genealogy tree from the selected parcels.
    virtual void BindGenealogyTab() = 0;
    // True when the parcel takes part in any transaction (the parcel grid's
    // history column).
    virtual bool ParcelHasGenealogy(long parcelId) { return false; }
    // The parcels among these that take part in any transaction, read with
    // one statement (the history column of a filled grid). Throws
    // DatabaseError when the database refuses it.
    virtual QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) { return {}; }
};

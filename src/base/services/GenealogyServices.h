#pragma once

#include <QList>
#include <QtGlobal>

// What the main window's start and page activation use of the genealogy page.
// The genealogy page (GenealogyPage) implements it.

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
    virtual bool ParcelHasGenealogy(long parcelId) = 0;
    // True when one of the parcels took part in a task that is more than a
    // plain add, retire or un-retire (the delete command refuses them then);
    // also true when the question cannot be answered.
    virtual bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) = 0;
    // The parcels among these that take part in any transaction, read with
    // one statement (the history column of a filled grid). Throws
    // DatabaseError when the database refuses it.
    virtual QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) = 0;
    // The same for the rows of a folder, all of them parcels whose PIN starts
    // with the prefix: asked of the folder's range in place of the ids.
    virtual QSet<long> FolderParcelsWithGenealogy(const QList<long> &parcelIds, const QString &pinPrefix) = 0;
    // Its statement, ready to run, for a caller that runs it beside its own
    // reading; it selects the parcel ids alone. Empty where there is none.
    virtual QString FolderParcelsWithGenealogyStatement(const QString &pinPrefix) = 0;
};

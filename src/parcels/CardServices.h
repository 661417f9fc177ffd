#pragma once

// What the parcel tree and the parcel grid use of the rest of the program:
// the selection hub, the task viewer, the genealogy page, the reports and the
// showing of pop-up menus. A pure interface: ParcelBrowser implements every
// member, wired to the subsystems; tests derive from the do-nothing
// NullCardServices of tests/support and replace only what they watch.

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

class frmMenus;

class CardServices {
public:
    virtual ~CardServices() = default;

    // Asked before the clerk's choice of parcels or folder changes: the
    // pages may hold typed values of the parcel they show. False leaves the
    // grid and the tree as they are.
    virtual bool MayLeaveParcel() = 0;
    // The selection hub: sets the tools and pages for the selected parcels.
    virtual void UpdateGridSelection() = 0;
    // The same where the grid's selected rows changed while the clerk chose
    // nothing (a filter hid or showed some): the pages stay on the parcel
    // they show where the grid shows it, else follow one the clerk chose.
    virtual void FollowGridSelection() = 0;
    // Recounts (and, when shown, re-reads) the task viewer for the folder.
    virtual void UpdateTaskTabGrid(int tabIndex, bool askFilter) = 0;
    // True when the parcel takes part in any transaction.
    virtual bool ParcelHasGenealogy(long parcelId) = 0;
    // The parcels among these that take part in any transaction, asked once
    // for all the rows of a filling.
    virtual QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) = 0;
    // The same for the rows of a folder, all of them parcels whose PIN starts
    // with the prefix (the answer may hold other parcels too).
    virtual QSet<long> FolderParcelsWithGenealogy(const QList<long> &parcelIds, const QString &pinPrefix) = 0;
    // Its statement, ready to run beside the folder's rows: it selects the
    // parcel ids alone. Empty where there is none (it then runs after them).
    virtual QString FolderParcelsWithGenealogyStatement(const QString &pinPrefix) = 0;
    // The parcel column that joins the linked view of that page index;
    // empty when no linked view has that index.
    virtual QString LinkedViewParentField(int tabIndex) = 0;
    // True when the linked view of that page index holds a record for the value.
    virtual bool LinkedViewHasRecord(int tabIndex, const QString &value) = 0;
    // The values among these that the linked view holds records for, asked
    // once for the rows of a filling.
    virtual QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) = 0;
    // Builds the genealogy report of one PIN with its default settings.
    virtual void GenealogyReport(const QString &pin) = 0;
    // Shows the menu's "mnuTools" at the global position and returns after
    // the chosen item's command has run or the menu was dismissed.
    virtual void ShowPopup(frmMenus &menu, const QPoint &globalPos) = 0;
};

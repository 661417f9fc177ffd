#pragma once

// The window ports' do-nothing versions, for tests that need a port only to
// hand it on: a test's own fake derives from one and overrides what it
// watches. Their answers are the plain ones of a window without the
// subsystem (nothing chosen, no rows); a parcel's genealogy counts as
// complex, the safe answer when it cannot be told.

#include "base/grid/ParcelRows.h"
#include "base/ui/frmMenus.h"
#include "maplink/MapLinkWindow.h"
#include "parcels/CardServices.h"

#include <QList>
#include <QMenu>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

class NullMapLinkWindow : public MapLinkWindow {
public:
    void SetConnectionPicture(const QString &) override {}
    void SetConnectToolsEnabled(bool, bool) override {}
    void SetGridCaption(const QString &) override {}
    void SetOperationText(const QString &) override {}
    void SetPassingOperationText(const QString &) override {}
    bool CheckForCompletedTasks(QList<long> &) override { return false; }
    void UpdateTaskTabGrid(int, bool) override {}
    void RefreshGrids() override {}
    // A write to some parcels re-reads the grid, as far as a double tells.
    void RefreshParcels(const QSet<long> &parcelIds) override
    {
        if (!parcelIds.isEmpty())
            RefreshGrids();
    }
    void ParcelsSelectedFromMap(const QString &, bool) override {}
    const clsTaskType *GetSelectedTaskTypeObject(long &) override { return nullptr; }
    void ctAddNewGeoParcelsToGrid(const clsTaskType *, const QString &) override {}
    ParcelRows ParcelGridRows() override { return {}; }
    ParcelRows SelectedParcelRows() override { return {}; }
    int SelectCondoCommonParcel(const ParcelRows &, long &, QString &) override { return 0; }
    void LinkParcelRecordRemove(const QString &) override {}
    void LinkParcelRecord(bool) override {}
    bool SnakeLinkStarted() const override { return false; }
    void LinkParcelRecordsBySnake(bool, const QString &) override {}
    void ConversationRenewed(bool) override {}
    QString LinkingPin(qint64) override { return {}; }
    QString StopLinking(const QString &) override { return {}; }
    ParcelRows ParcelGridRowsOf(const QList<long> &) override { return {}; }
    bool GridHasRows() override { return false; }
    void UpdateGridSelection() override {}
    void SetProgressText(const QString &) override {}
    bool TaskHasComplexGenealogy(const QList<qint64> &) override { return true; }
    QSet<qint64> CloseOpenTransactions(long, const QList<qint64> &, QList<long> &) override { return {}; }
    long WriteLegacyTask(long, const QStringList &) override { return 0; }
    void AnnounceCompletedTasks(const QList<long> &) override {}
    void LegacyTaskWritten(long, long) override {}
};

// The sets are asked parcel by parcel and value by value, so that a test
// answering the single question answers the set too; the pop-up runs the
// menu itself.
class NullCardServices : public CardServices {
public:
    bool MayLeaveParcel() override { return true; }
    void UpdateGridSelection() override {}
    void FollowGridSelection() override {}
    void UpdateTaskTabGrid(int, bool) override {}
    bool ParcelHasGenealogy(long) override { return false; }
    QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) override
    {
        QSet<long> found;
        for (long id : parcelIds)
            if (ParcelHasGenealogy(id))
                found.insert(id);
        return found;
    }
    QSet<long> FolderParcelsWithGenealogy(const QList<long> &parcelIds, const QString &) override
    {
        return ParcelsWithGenealogy(parcelIds);
    }
    QString FolderParcelsWithGenealogyStatement(const QString &) override { return {}; }
    QString LinkedViewParentField(int) override { return QString(); }
    bool LinkedViewHasRecord(int, const QString &) override { return false; }
    QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) override
    {
        QSet<QString> found;
        for (const QString &value : values)
            if (LinkedViewHasRecord(tabIndex, value))
                found.insert(value);
        return found;
    }
    void GenealogyReport(const QString &) override {}
    void ShowPopup(frmMenus &menu, const QPoint &globalPos) override { menu.mnuTools()->exec(globalPos); }
};

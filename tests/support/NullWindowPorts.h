#pragma once

// The window ports' do-nothing versions, for tests that need a port only to
// hand it on: a test's own fake derives from one and overrides what it
// watches. Their answers are the plain ones of a window without the
// subsystem (nothing chosen, no rows); a parcel's genealogy counts as
// complex, the safe answer when it cannot be told.

#include "base/grid/ParcelRows.h"
#include "base/ui/frmMenus.h"
#include "maplink/LinkingRuns.h"
#include "maplink/MapLinkNews.h"
#include "maplink/MapLinkWindow.h"
#include "parcels/CardServices.h"

#include <QList>
#include <QMenu>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

// The map link's window, the link runs it moves on, and its news: each
// signal of `news` is heard by the member of the same name as the window's
// old call, so that a test's window records what the link tells by
// overriding that member.
class NullMapLinkWindow : public MapLinkWindow, public LinkingRuns {
public:
    NullMapLinkWindow() { listen(); }
    NullMapLinkWindow(const NullMapLinkWindow &) = delete;
    NullMapLinkWindow &operator=(const NullMapLinkWindow &) = delete;

    MapLinkNews news;

    // What the link asks.
    bool CheckForCompletedTasks(QList<long> &) override { return false; }
    const clsTaskType *GetSelectedTaskTypeObject(long &) override { return nullptr; }
    ParcelRows ParcelGridRows() override { return {}; }
    ParcelRows SelectedParcelRows() override { return {}; }
    int SelectCondoCommonParcel(const ParcelRows &, long &, QString &) override { return 0; }
    ParcelRows ParcelGridRowsOf(const QList<long> &) override { return {}; }
    bool GridHasRows() override { return false; }
    bool TaskHasComplexGenealogy(const QList<qint64> &) override { return true; }
    QSet<qint64> CloseOpenTransactions(long, const QList<qint64> &, QList<long> &) override { return {}; }
    long WriteLegacyTask(long, const QStringList &) override { return 0; }

    // The link runs.
    void LinkParcelRecordRemove(const QString &) override {}
    void LinkParcelRecord(bool) override {}
    bool RunsQueueOf(const QSet<long> &) const override { return false; }
    bool SnakeLinkStarted() const override { return false; }
    void LinkParcelRecordsBySnake(bool, const QString &) override {}
    QString LinkingPin(qint64) override { return {}; }
    QString StopLinking(const QString &) override { return {}; }

    // What the link tells.
    virtual void SetConnectionPicture(const QString &) {}
    virtual void SetConnectToolsEnabled(bool, bool) {}
    virtual void SetGridCaption(const QString &) {}
    virtual void SetOperationText(const QString &) {}
    virtual void SetPassingOperationText(const QString &) {}
    virtual void SetProgressText(const QString &) {}
    virtual void UpdateTaskTabGrid(int, bool) {}
    virtual void RefreshGrids() {}
    // A write to some parcels re-reads the grid, as far as a double tells.
    virtual void RefreshParcels(const QSet<long> &parcelIds)
    {
        if (!parcelIds.isEmpty())
            RefreshGrids();
    }
    virtual void ParcelsSelectedFromMap(const QString &, bool) {}
    virtual void ctAddNewGeoParcelsToGrid(const clsTaskType *, const QString &) {}
    virtual void ConversationRenewed(bool) {}
    virtual void AnnounceCompletedTasks(const QList<long> &) {}
    virtual void LegacyTaskWritten(long, long) {}

private:
    void listen()
    {
        QObject::connect(&news, &MapLinkNews::ConnectionPictureChanged, &news,
                         [this](const QString &key) { SetConnectionPicture(key); });
        QObject::connect(&news, &MapLinkNews::ConnectToolsChanged, &news,
                         [this](bool c, bool d) { SetConnectToolsEnabled(c, d); });
        QObject::connect(&news, &MapLinkNews::GridCaptionChanged, &news,
                         [this](const QString &caption) { SetGridCaption(caption); });
        QObject::connect(&news, &MapLinkNews::OperationTextChanged, &news,
                         [this](const QString &text) { SetOperationText(text); });
        QObject::connect(&news, &MapLinkNews::PassingOperationTextChanged, &news,
                         [this](const QString &text) { SetPassingOperationText(text); });
        QObject::connect(&news, &MapLinkNews::ProgressTextChanged, &news,
                         [this](const QString &text) { SetProgressText(text); });
        QObject::connect(&news, &MapLinkNews::TaskGridStale, &news,
                         [this](int tab, bool ask) { UpdateTaskTabGrid(tab, ask); });
        QObject::connect(&news, &MapLinkNews::ParcelsChanged, &news, [this] { RefreshGrids(); });
        QObject::connect(&news, &MapLinkNews::ParcelsWritten, &news,
                         [this](const QSet<long> &ids, bool) { RefreshParcels(ids); });
        QObject::connect(&news, &MapLinkNews::ParcelsSelectedOnMap, &news,
                         [this](const QString &list, bool pins) { ParcelsSelectedFromMap(list, pins); });
        QObject::connect(&news, &MapLinkNews::GeoParcelsDrawn, &news,
                         [this](const clsTaskType *type, const QString &parcels) {
                             ctAddNewGeoParcelsToGrid(type, parcels);
                         });
        QObject::connect(&news, &MapLinkNews::ConversationRenewed, &news,
                         [this](bool afresh) { ConversationRenewed(afresh); });
        QObject::connect(&news, &MapLinkNews::TasksCompleted, &news,
                         [this](const QList<long> &ids) { AnnounceCompletedTasks(ids); });
        QObject::connect(&news, &MapLinkNews::LegacyTaskWritten, &news,
                         [this](long task, long type) { LegacyTaskWritten(task, type); });
    }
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

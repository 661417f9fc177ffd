#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// What the main window's start and page activation use of the outside-data
// subsystem: OutsideDataService (the vendor plug-ins) over
// LinkedViewsAndWebPage implements it.
class clsPlugInManager;

class OutsideDataServices {
public:
    virtual ~OutsideDataServices() = default;

    // One page and one clsLinkedView in the program's tab objects per
    // configured linked view; the unused design page is removed.
    virtual void SetupLinkedViewTabs() = 0;
    // The vendor plug-in's page, when the project has an outgoing swap
    // connection.
    virtual void SetupSwapTableTab() = 0;
    // Shows the web page of the current parcel, or steps back from the page.
    virtual void UpdateLaunchURLTab(int pageIndex) = 0;

    // The parcel column that joins the linked view on the page at that
    // index; empty when no linked view has that index.
    virtual QString LinkedViewParentField(int tabIndex) { return QString(); }
    // True when the linked view on the page at that index holds a record for
    // the value.
    virtual bool LinkedViewHasRecord(int tabIndex, const QString &value) { return false; }
    // The values among these that the linked view of the page relates a record
    // to, asked once for a filled grid.
    virtual QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) { return {}; }
    // Reloads every linked view but the one on the page at that index.
    virtual void RefreshLinkedViewsExcept(int shownIndex) {}
    // The task document of the vendor plug-ins (respond method 1 created,
    // 2 completed), read while the task's rows are still as its writer left
    // them; and its delivery once the task is committed.
    virtual QString GatherTaskDocument(long taskId, int respondMethod)
    {
        return QString::number(taskId) + "|" + QString::number(respondMethod);
    }
    virtual void SendTaskToVendors(const QString &document) {}
    // The main window's SendAttributeToVendors event: a parcel's attributes
    // changed (attribute id the parcel id, document id -1, event type 2 "Edit
    // Parcel" from the maintenance save).
    virtual void SendAttributeToVendors(const QString &attributeId, long documentId, long eventType) {}
    // The main window's event SendTaskToVendors outside a task commit: the
    // task is read and delivered at once.
    virtual void SendTaskToVendors(long taskId, int respondMethod)
    {
        SendTaskToVendors(GatherTaskDocument(taskId, respondMethod));
    }
    // The main window's plug-in manager, made by its start; nullptr once it
    // is released.
    virtual void SetPlugInManager(clsPlugInManager *manager) {}
};

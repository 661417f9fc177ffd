#pragma once

#include "base/services/LinkedViewServices.h"

#include <QString>

// What the main window's start and page activation use of the outside-data
// subsystem: the vendor plug-ins' calls, and the linked views' and web
// page's (LinkedViewServices). OutsideDataService implements it over a
// LinkedViewsAndWebPage.

class OutsideDataServices : public LinkedViewServices {
public:
    // The vendor plug-in's page, when the project has an outgoing swap
    // connection.
    virtual void SetupSwapTableTab() = 0;
    // The task document of the vendor plug-ins (respond method 1 created,
    // 2 completed), read while the task's rows are still as its writer left
    // them; and its delivery once the task is committed.
    virtual QString GatherTaskDocument(long taskId, int respondMethod) = 0;
    virtual void SendTaskToVendors(const QString &document) = 0;
    // The main window's SendAttributeToVendors event: a parcel's attributes
    // changed (attribute id the parcel id, document id -1, event type 2 "Edit
    // Parcel" from the maintenance save).
    virtual void SendAttributeToVendors(const QString &attributeId, long documentId, long eventType) = 0;
    // The main window's event SendTaskToVendors outside a task commit: the
    // task is read and delivered at once.
    virtual void SendTaskToVendors(long taskId, int respondMethod) = 0;
};

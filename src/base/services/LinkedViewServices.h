#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The linked views and the web page of the outside-data subsystem:
// LinkedViewsAndWebPage implements it, and OutsideDataServices, which the
// main window holds, hands its calls on.
class LinkedViewServices {
public:
    virtual ~LinkedViewServices() = default;

    // One page and one clsLinkedView in the program's tab objects per
    // configured linked view; the unused design page is removed.
    virtual void SetupLinkedViewTabs() = 0;
    // Shows the web page of the current parcel, or steps back from the page.
    virtual void UpdateLaunchURLTab(int pageIndex) = 0;

    // The parcel column that joins the linked view on the page at that
    // index; empty when no linked view has that index.
    virtual QString LinkedViewParentField(int tabIndex) = 0;
    // True when the linked view on the page at that index holds a record for
    // the value.
    virtual bool LinkedViewHasRecord(int tabIndex, const QString &value) = 0;
    // The values among these that the linked view of the page relates a record
    // to, asked once for a filled grid.
    virtual QSet<QString> LinkedViewRecords(int tabIndex, const QStringList &values) = 0;
    // Reloads every linked view but the one on the page at that index.
    virtual void RefreshLinkedViewsExcept(int shownIndex) = 0;
};

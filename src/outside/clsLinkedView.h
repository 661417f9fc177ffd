#pragma once

#include "TabObject.h"

#include <QString>

// A linked view of another database, shown on its own page.
class clsLinkedView : public TabObject {
public:
    // Index of the view's page in the right-hand tab control.
    virtual int TabIndex() const = 0;
    // The view's caption from the configuration.
    virtual QString Caption() const = 0;
    // The parcel-table column whose value joins the view.
    virtual QString ParentField() const = 0;
    // True when the other database holds a row for the value.
    virtual bool HasRelatedRecord(const QString &value) = 0;
    // Reloads the view's grid for the current parcel.
    virtual void RefreshDatasource() = 0;
};

#pragma once

#include "base/services/TabObject.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>

#include <memory>

// A linked view of another database, shown on its own page. LinkedView is the
// program's own; tests stand in with small ones.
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
    // The values among these for which the other database holds a row, for
    // a grid's rows at once; by default value by value.
    virtual QSet<QString> RelatedValues(const QStringList &values)
    {
        QSet<QString> found;
        for (const QString &value : values)
            if (HasRelatedRecord(value))
                found.insert(value);
        return found;
    }
    // False when the view's database could not be opened, so that its
    // answers mean nothing.
    virtual bool IsReadable() const = 0;
    // Counts the current parcel's rows into the page caption: count and the
    // parcel's join value (left as it was without a current parcel).
    virtual void GetRecordCount(long &count, QString &key) = 0;
    // Reloads the view's grid for the current parcel.
    virtual void RefreshDatasource() = 0;

    // The linked view among the page objects whose page is at that index;
    // nullptr when none is.
    static clsLinkedView *AtTab(const QList<std::shared_ptr<TabObject>> &objects, int tabIndex)
    {
        for (const auto &object : objects)
            if (auto *view = dynamic_cast<clsLinkedView *>(object.get());
                view && view->TabIndex() == tabIndex)
                return view;
        return nullptr;
    }
};

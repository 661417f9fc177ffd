#pragma once

// The root object of a vendor plug-in library (a Qt plug-in). Its metadata
// names the ProgID it answers to ({"ProgID": "..."}); VendorPlugInLoader
// picks the library by it and asks the root for new components.

#include "platform/plugin/VendorPlugInComponent.h"

#include <QtPlugin>

class VendorPlugInFactory {
public:
    virtual ~VendorPlugInFactory() = default;
    // A new component, owned by the caller.
    virtual VendorPlugInComponent *CreateObject() = 0;
};

#define VendorPlugInFactory_iid "org.brenvik.marrowby.VendorPlugInFactory/1.0"
Q_DECLARE_INTERFACE(VendorPlugInFactory, VendorPlugInFactory_iid)

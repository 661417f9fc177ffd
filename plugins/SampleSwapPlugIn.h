#pragma once

// The root object of the sample vendor plug-in library.

#include "platform/plugin/VendorPlugInFactory.h"

#include <QObject>

class SampleSwapPlugIn : public QObject, public VendorPlugInFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VendorPlugInFactory_iid FILE "SampleSwap.json")
    Q_INTERFACES(VendorPlugInFactory)

public:
    VendorPlugInComponent *CreateObject() override;
};

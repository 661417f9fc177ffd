/*
 * Makes a new component on each call and keeps no pointer to it.
 */
#include "SampleSwapPlugIn.h"

#include "SampleSwapComponent.h"

VendorPlugInComponent *SampleSwapPlugIn::CreateObject()
{
    return new SampleSwapComponent;
}

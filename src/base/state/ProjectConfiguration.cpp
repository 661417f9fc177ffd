/*
 * Builds the values a project's Setup rows start from. Each call makes a new position and a new
 * linking model, so a reset shares neither with the configuration it replaces.
 */
#include "base/state/ProjectConfiguration.h"

#include "platform/fields/ControlPosition.h"
#include "platform/linking/LinkingModel.h"

SetupConfiguration SetupConfiguration::Defaults()
{
    SetupConfiguration defaults;
    defaults.saveButtonPosition = std::make_shared<ControlPosition>();
    defaults.saveButtonPosition->setHeight(540);
    defaults.saveButtonPosition->setLeft(9120);
    defaults.saveButtonPosition->setTop(3000);
    defaults.saveButtonPosition->setWidth(540);
    defaults.linkingModel = std::make_shared<LinkingModel>();
    return defaults;
}

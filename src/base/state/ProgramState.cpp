/*
 * Bases are destroyed in reverse order, so ProgramRun's instance lock outlives the open
 * connection.
 */
#include "base/state/ProgramState.h"

#include "platform/linking/CondoLinkingModel.h"
#include "platform/fields/ControlPosition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/linking/LinkingModel.h"

ProgramState::ProgramState() = default;
ProgramState::~ProgramState() = default;

/*
 * Defaulted here because destroying a unique_ptr member needs its complete type.
 */
#include "base/ProgramState.h"

#include "platform/CondoLinkingModel.h"
#include "platform/ControlPosition.h"
#include "platform/FieldDefinitions.h"
#include "platform/LinkingModel.h"

ProgramState::ProgramState() = default;
ProgramState::~ProgramState() = default;

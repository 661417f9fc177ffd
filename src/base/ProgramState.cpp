#include "base/ProgramState.h"

#include "platform/CondoLinkingModel.h"
#include "platform/ControlPosition.h"
#include "platform/FieldDefinitions.h"
#include "platform/LinkingModel.h"
#include "platform/LocalFiles.h"
#include "platform/ProjectConnection.h"
#include "platform/SchemaCache.h"
#include "platform/SqlDialect.h"

#include <QLockFile>

ProgramState::ProgramState() = default;
ProgramState::~ProgramState() = default;

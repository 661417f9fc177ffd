/*
 * Defines constructor and destructor here, where the types that the header only forward-declares
 * for its unique_ptr members are complete.
 */
#include "ProgramState.h"

#include "CondoLinkingModel.h"
#include "ControlPosition.h"
#include "FieldDefinitions.h"
#include "LinkingModel.h"
#include "LocalFiles.h"
#include "ProjectConnection.h"
#include "SchemaCache.h"
#include "SqlDialect.h"
#include "outside/TabObject.h"

#include <QLockFile>

ProgramState::ProgramState() = default;
ProgramState::~ProgramState() = default;

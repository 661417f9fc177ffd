#include "ProgramState.h"

#include "LocalFiles.h"
#include "ProjectConnection.h"
#include "SqlDialect.h"

ProgramState::ProgramState() = default;
ProgramState::~ProgramState() = default;

/*
 * Constructor and destructor are defaulted here, where QLockFile is complete.
 */
#include "base/ProgramRun.h"

#include "platform/LocalFiles.h"

#include <QLockFile>

ProgramRun::ProgramRun() = default;
ProgramRun::~ProgramRun() = default;

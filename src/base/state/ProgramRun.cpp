/*
 * Destroying the unique_ptr members needs QLockFile and LocalFiles complete here.
 */
#include "base/state/ProgramRun.h"

#include "platform/system/LocalFiles.h"

#include <QLockFile>

ProgramRun::ProgramRun() = default;
ProgramRun::~ProgramRun() = default;

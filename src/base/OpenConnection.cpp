#include "base/OpenConnection.h"

#include "base/RegisterHold.h"
#include "platform/ProjectConnection.h"
#include "platform/SchemaCache.h"
#include "platform/SqlDialect.h"

OpenConnection::OpenConnection() : registerHold(std::make_unique<RegisterHold>()) {}
OpenConnection::~OpenConnection() = default;

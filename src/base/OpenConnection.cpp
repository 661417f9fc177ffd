#include "base/OpenConnection.h"

#include "platform/ProjectConnection.h"
#include "platform/SchemaCache.h"
#include "platform/SqlDialect.h"

OpenConnection::OpenConnection() = default;
OpenConnection::~OpenConnection() = default;

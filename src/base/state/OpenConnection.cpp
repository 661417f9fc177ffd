#include "base/state/OpenConnection.h"

#include "base/state/RegisterHold.h"
#include "base/sql/StatementCache.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SchemaCache.h"
#include "platform/db/SqlDialect.h"

OpenConnection::OpenConnection()
    : registerHold(std::make_unique<RegisterHold>()), statementCache(std::make_unique<StatementCache>())
{
}
OpenConnection::~OpenConnection() = default;

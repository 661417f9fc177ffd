/*
 * Creates the register hold and statement cache with the connection, and destroys its members
 * here, where their types are complete.
 */
#include "base/OpenConnection.h"

#include "base/RegisterHold.h"
#include "base/StatementCache.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SchemaCache.h"
#include "platform/db/SqlDialect.h"

OpenConnection::OpenConnection()
    : registerHold(std::make_unique<RegisterHold>()), statementCache(std::make_unique<StatementCache>())
{
}
OpenConnection::~OpenConnection() = default;

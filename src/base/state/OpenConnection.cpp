/*
 * Makes the register hold, the write announcer and the statement cache with the state, so they
 * start non-null, while dialect and schema cache start null.
 */
#include "base/state/OpenConnection.h"

#include "base/state/RegisterHold.h"
#include "base/state/RegisterWrites.h"
#include "base/sql/StatementCache.h"
#include "platform/db/ProjectConnection.h"
#include "platform/db/SchemaCache.h"
#include "platform/db/SqlDialect.h"

OpenConnection::OpenConnection()
    : registerHold(std::make_unique<RegisterHold>()), registerWrites(std::make_unique<RegisterWrites>()),
      statementCache(std::make_unique<StatementCache>())
{
}
OpenConnection::~OpenConnection() = default;

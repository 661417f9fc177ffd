/*
 * Switches ODBC pooling through modGlobals; any nonzero result counts as failure and puts
 * errorText before the user.
 */
#include "base/sql/ConnectionPooling.h"

#include "base/errors/modMessaging.h"

void ConnectionPooling::Toggle(ProgramState &state, bool enable, const modGlobals::PoolingSwitch &setPooling)
{
    QString errorText;
    if (modGlobals::ToggleODBCConnectionPooling(state, enable, errorText, setPooling) != 0)
        modMessaging::ShowError(state, errorText);
}

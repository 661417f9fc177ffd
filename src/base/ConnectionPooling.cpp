/*
 * Switches ODBC pooling through modGlobals and shows the error text when that call returns a
 * nonzero result.
 */
#include "base/ConnectionPooling.h"

#include "base/modMessaging.h"

void ConnectionPooling::Toggle(ProgramState &state, bool enable, const modGlobals::PoolingSwitch &setPooling)
{
    QString errorText;
    if (modGlobals::ToggleODBCConnectionPooling(state, enable, errorText, setPooling) != 0)
        modMessaging::ShowError(state, errorText);
}

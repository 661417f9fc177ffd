#include "base/ConnectionPooling.h"

#include "base/ErrorText.h"
#include "base/modMessaging.h"

#include "platform/OdbcDriverManager.h"

#include <exception>

void ConnectionPooling::Toggle(ProgramState &state, bool enable)
{
    QString errorText;
    int result = 0;
    try {
        result = OdbcDriverManager::SetConnectionPooling(enable);
    } catch (const std::exception &e) {
        result = 5;
        errorText = ErrorText::Standard(state, 5, QString::fromStdString(e.what()), ErrorText::Kind::Function,
                                        "modGlobals.ToggleODBCConnectionPooling");
    }
    // A failing driver manager call leaves no text to show; an empty error
    // box would tell the user nothing.
    if (result != 0 && !errorText.trimmed().isEmpty())
        modMessaging::ShowError(state, errorText);
}

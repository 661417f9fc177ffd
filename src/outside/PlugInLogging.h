#pragma once

// The logging category of the vendor plug-in's road: why a plug-in was not
// set up, why a task reached none, why a call failed. The texts go to the
// program's message log (standard error), never to the page.

#include "platform/ProgramError.h"

#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(plugInLog)

namespace PlugInErrors {

// The number and text the plug-in error form shows for anything a call
// threw: a program error's own, else 0 and the exception's text.
inline std::pair<long, QString> Of(const std::exception &e)
{
    if (const auto *own = dynamic_cast<const ProgramError *>(&e))
        return {own->Number(), own->Description()};
    return {0, QString::fromLocal8Bit(e.what())};
}

} // namespace PlugInErrors

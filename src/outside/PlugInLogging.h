#pragma once

// The logging category of the vendor plug-in's road: why a plug-in was not
// set up, why a task reached none, why a call failed. The texts go to the
// program's message log (standard error), never to the page.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(plugInLog)

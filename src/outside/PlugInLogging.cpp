/*
 * Defines the logging category that plug-in code writes its warnings to.
 */
#include "outside/PlugInLogging.h"

Q_LOGGING_CATEGORY(plugInLog, "marrowby.plugin")

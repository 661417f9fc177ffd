#pragma once

// The lock wait set through the clerk's setting for a test's scope, and
// taken out again after it: connections opened meanwhile wait that long.

#include "platform/system/RegistrySettings.h"

#include <QString>

class LockWaitSetting {
public:
    explicit LockWaitSetting(int seconds) { RegistrySettings().Save(Name, QString::number(seconds)); }
    ~LockWaitSetting() { RegistrySettings().Remove(Name); }
    LockWaitSetting(const LockWaitSetting &) = delete;
    LockWaitSetting &operator=(const LockWaitSetting &) = delete;

    static constexpr const char *Name = "LockWaitSeconds";
};

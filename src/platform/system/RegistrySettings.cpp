#include "platform/system/RegistrySettings.h"

#include <QSettings>

namespace {

constexpr auto kOrganisation = "MarrowbyAdmin";
constexpr auto kApplication = "MarrowbyAdmin";
constexpr auto kSection = "Settings/";

QSettings open()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

} // namespace

QString RegistrySettings::Get(const QString &key, const QString &defaultValue) const
{
    return open().value(kSection + key, defaultValue).toString();
}

void RegistrySettings::Save(const QString &key, const QString &value)
{
    QSettings settings = open();
    settings.setValue(kSection + key, value);
    settings.sync();
}

bool RegistrySettings::Contains(const QString &key) const
{
    return open().contains(kSection + key);
}

void RegistrySettings::Remove(const QString &key)
{
    QSettings settings = open();
    settings.remove(kSection + key);
    settings.sync();
}

#include "platform/system/RegistrySettings.h"

#include "platform/system/ProgramError.h"

#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>

namespace {

constexpr auto kOrganisation = "MarrowbyAdmin";
constexpr auto kApplication = "MarrowbyAdmin";
constexpr auto kSection = "Settings/";

QSettings open()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

// QSettings writes its whole file again on each change and puts it in place
// even when the disk took only part of it: where the disk has no room for the
// file once more, nothing is written and the file stays whole.
void checkRoom(const QSettings &settings, const QString &key, const QString &value)
{
    const QFileInfo file(settings.fileName());
    QString folder = file.absolutePath();
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const QStorageInfo disk(folder);
    // The file, the new entry, and a page of the disk's to spare.
    const qint64 needed = file.size() + 2 * (key.size() + value.size()) + 8192;
    if (disk.isValid() && disk.bytesAvailable() < needed)
        throw ProgramError(ErrorNumber::DataFolderFull);
}

} // namespace

QString RegistrySettings::Get(const QString &key, const QString &defaultValue) const
{
    return open().value(kSection + key, defaultValue).toString();
}

void RegistrySettings::Save(const QString &key, const QString &value)
{
    QSettings settings = open();
    if (settings.value(kSection + key).toString() == value && settings.contains(kSection + key))
        return;
    checkRoom(settings, kSection + key, value);
    settings.setValue(kSection + key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw ProgramError::With(ErrorNumber::FileAccessError, settings.fileName());
}

QString RegistrySettings::FileName()
{
    return open().fileName();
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

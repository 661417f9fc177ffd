/*
 * Supplies the fixed product texts and the installation folder, which falls back to the running
 * program's own folder.
 */
#include "platform/system/ProductInfo.h"

#include <QCoreApplication>
#include <QDir>

#ifndef MARROWBY_VERSION_TEXT
// A build that defines this itself must give a string literal, as QStringLiteral takes nothing
// else.
#define MARROWBY_VERSION_TEXT "4.2"
#endif

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

} // namespace

ProductInfo::ProductInfo(const QString &installFolder)
    : m_installFolder(installFolder.isEmpty() ? QCoreApplication::applicationDirPath() : installFolder)
{
}

QString ProductInfo::ProductName() const
{
    return QStringLiteral("Marrowby Administrator");
}

QString ProductInfo::VersionText() const
{
    return QStringLiteral(MARROWBY_VERSION_TEXT);
}

QString ProductInfo::InstallFolder() const
{
    // cleanPath drops a trailing slash except on the root, so withSlash adds one only where
    // needed.
    return withSlash(QDir::cleanPath(m_installFolder));
}

QString ProductInfo::LegalNotice()
{
    return QStringLiteral("Copyright \u00A9 Brenvik. All rights reserved.");
}

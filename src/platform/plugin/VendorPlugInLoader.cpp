/*
 * Finds the library in a folder whose metadata answers to a ProgID and has its factory make one
 * component. Control goes from the files in name order to their metadata and only then to loading,
 * and the first match settles the outcome, whether it succeeds or fails.
 */
#include "platform/plugin/VendorPlugInLoader.h"

#include "platform/system/LocalFiles.h"

#include "platform/plugin/VendorPlugInFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

QString VendorPlugInLoader::ProgramPlugInFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
}

// The interface id must match exactly, the ProgID in any letter case; a ProgID that is missing or
// not a string matches nothing.
bool VendorPlugInLoader::MetaDataMatches(const QJsonObject &metaData, const QString &progId)
{
    if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(VendorPlugInFactory_iid))
        return false;
    const QJsonValue own =
        metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("ProgID"));
    return own.isString() && own.toString().compare(progId, Qt::CaseInsensitive) == 0;
}

std::unique_ptr<VendorPlugInComponent> VendorPlugInLoader::CreateObject(const QString &progId,
                                                                        const QString &folder, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return nullptr;
    };
    // The folder is made canonical because each file's canonical folder is compared with it below;
    // a folder reached through a link still matches its own files.
    const QString home = QFileInfo(folder).canonicalFilePath();
    if (home.isEmpty())
        return fail(QStringLiteral("The plug-in folder %1 does not exist.").arg(folder));
    const QFileInfoList files = QDir(home).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files) {
        if (!QLibrary::isLibrary(file.fileName()))
            continue;
        // A link may name a library elsewhere: only what truly lies here counts.
        const QFileInfo target(file.canonicalFilePath());
        if (target.absolutePath() != home || !LocalFiles::IsRegularFile(target.absoluteFilePath()))
            continue;
        QPluginLoader loader(target.absoluteFilePath());
        if (!MetaDataMatches(loader.metaData(), progId))
            continue;
        // The library's code is loaded only here, after its metadata matched. A failure ends the
        // search, so a later library with the same ProgID is not tried. The loader going out of
        // scope does not unload the library, which keeps the component's code in place.
        QObject *root = loader.instance();
        auto *factory = qobject_cast<VendorPlugInFactory *>(root);
        if (!factory)
            return fail(QStringLiteral("The plug-in %1 could not be loaded: %2")
                            .arg(target.fileName(), loader.errorString()));
        // An exception from the library's code becomes a text in why and a null result.
        try {
            std::unique_ptr<VendorPlugInComponent> component(factory->CreateObject());
            if (!component)
                return fail(QStringLiteral("The plug-in %1 made no object.").arg(target.fileName()));
            return component;
        } catch (const std::exception &e) {
            return fail(QStringLiteral("The plug-in %1 failed to make its object: %2")
                            .arg(target.fileName(), QString::fromLocal8Bit(e.what())));
        } catch (...) {
            return fail(QStringLiteral("The plug-in %1 failed to make its object.").arg(target.fileName()));
        }
    }
    return fail(QStringLiteral("No plug-in in %1 answers to %2.").arg(home, progId));
}

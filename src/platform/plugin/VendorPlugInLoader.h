#pragma once

// Creates a vendor plug-in component by its ProgID. Only libraries that lie
// directly in the program's own plug-in folder ("plugins" beside the program)
// are considered: a link that leads out of the folder, a file in a sub-folder
// or anywhere else is never loaded. A library is chosen by its metadata
// (interface id and "ProgID") before it is loaded.

#include "platform/plugin/VendorPlugInComponent.h"

#include <QString>

#include <memory>

class QJsonObject;

class VendorPlugInLoader {
public:
    // The program's plug-in folder.
    static QString ProgramPlugInFolder();

    // A new component of the first library in the folder whose metadata
    // names the ProgID (libraries in name order); nullptr when none does or
    // it cannot be made, why then saying why.
    static std::unique_ptr<VendorPlugInComponent> CreateObject(const QString &progId, const QString &folder,
                                                               QString *why = nullptr);
    static std::unique_ptr<VendorPlugInComponent> CreateObject(const QString &progId, QString *why = nullptr)
    {
        return CreateObject(progId, ProgramPlugInFolder(), why);
    }

    // True when the metadata of a plug-in (QPluginLoader::metaData) is a
    // vendor plug-in answering to the ProgID.
    static bool MetaDataMatches(const QJsonObject &metaData, const QString &progId);
};

#pragma once

// Product information: title, version and installation folder (the splash
// window that shows them is platform/ui's ProductSplash).

#include <QString>

class ProductInfo {
public:
    // An empty installFolder means the folder of the running program.
    explicit ProductInfo(const QString &installFolder = QString());

    QString ProductName() const;
    QString VersionText() const;
    // The installation folder, ending in "/".
    QString InstallFolder() const;
    // The legal notice of the program's version information.
    static QString LegalNotice();

private:
    QString m_installFolder;
};

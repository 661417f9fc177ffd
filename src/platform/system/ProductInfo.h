#pragma once

// Product information: title, version, installation folder, and the splash
// window shown while a project opens.

#include <QPointer>
#include <QString>

class QWidget;

class ProductInfo {
public:
    // An empty installFolder means the folder of the running program.
    explicit ProductInfo(const QString &installFolder = QString());
    ~ProductInfo();
    ProductInfo(const ProductInfo &) = delete;
    ProductInfo &operator=(const ProductInfo &) = delete;

    QString ProductName() const;
    QString VersionText() const;
    // The installation folder, ending in "/".
    QString InstallFolder() const;
    // The legal notice of the program's version information.
    static QString LegalNotice();

    // Shows a splash window naming the product and the project being opened.
    void ShowSplash(const QString &legalNotice, const QString &projectName);
    void CloseSplash();
    QWidget *Splash() const { return m_splash; }

private:
    QString m_installFolder;
    QPointer<QWidget> m_splash;
};

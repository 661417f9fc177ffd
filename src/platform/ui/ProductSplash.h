#pragma once

// The splash window shown while a project opens: the product's name and
// version, the project's name and the legal notice. It closes when this
// object ends, if not before.

#include <QPointer>
#include <QString>

class ProductInfo;
class QWidget;

class ProductSplash {
public:
    ProductSplash() = default;
    ~ProductSplash();
    ProductSplash(const ProductSplash &) = delete;
    ProductSplash &operator=(const ProductSplash &) = delete;

    void Show(const ProductInfo &product, const QString &legalNotice, const QString &projectName);
    void Close();
    QWidget *Window() const { return m_splash; }

private:
    QPointer<QWidget> m_splash;
};

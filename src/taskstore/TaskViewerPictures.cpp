/*
 * Chooses a drawing by comparing the stored text, in upper case for the origin and as it stands
 * for the status, and leaves the role to TransactionRolePicture.
 */
#include "taskstore/TaskViewerPictures.h"
#include "base/grid/TransactionRolePicture.h"
#include "platform/ui/ImageList.h"

QPixmap TaskViewerPictures::Origin(const QString &genesis)
{
    const QString value = genesis.toUpper();
    if (value == "CAMA")
        return ImageList::Picture(QStringLiteral("TwoFigures"));
    if (value == "BRENVIK")
        return ImageList::Picture(QStringLiteral("MapSheet"));
    if (value == "TAX")
        return ImageList::Picture(QStringLiteral("MoneyBag"));
    return {};
}

QPixmap TaskViewerPictures::Role(const QString &role)
{
    return TransactionRolePicture::Of(role);
}

QPixmap TaskViewerPictures::Status(const QString &status)
{
    if (status == "0")
        return ImageList::Picture(QStringLiteral("Clock"));
    // Databases differ in whether a true expression reads as 1 or -1.
    if (status == "1" || status == "-1")
        return ImageList::Picture(QStringLiteral("check"));
    return {};
}

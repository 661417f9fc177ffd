#include "taskstore/TaskViewerPictures.h"
#include "base/text/TaskVocabulary.h"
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
    if (role == TransactionRole::Link)
        return ImageList::Picture(QStringLiteral("ChainLink"));
    if (role == TransactionRole::Child)
        return ImageList::Picture(QStringLiteral("TwoFigures"));
    if (role == TransactionRole::Parent)
        return ImageList::Picture(QStringLiteral("OneFigure"));
    if (role == TransactionRole::Pivot)
        return ImageList::Picture(QStringLiteral("Hub"));
    if (role == TransactionRole::CondoHeader)
        return ImageList::Picture(QStringLiteral("Building"));
    if (role == TransactionRole::Both)
        return ImageList::Picture(QStringLiteral("FigureWithChild"));
    return {};
}

QPixmap TaskViewerPictures::Status(const QString &status)
{
    if (status == "0")
        return ImageList::Picture(QStringLiteral("Clock"));
    if (status == "1" || status == "-1")
        return ImageList::Picture(QStringLiteral("check"));
    return {};
}

#include "base/grid/TransactionRolePicture.h"

#include "base/text/TaskVocabulary.h"
#include "platform/ui/ImageList.h"

QPixmap TransactionRolePicture::Of(const QString &role)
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

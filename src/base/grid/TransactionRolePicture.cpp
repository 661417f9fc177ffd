/*
 * Searches a small fixed table for the role code and fetches the picture of the matching name from
 * ImageList.
 */
#include "base/grid/TransactionRolePicture.h"

#include "base/text/TaskVocabulary.h"
#include "platform/ui/ImageList.h"

#include <utility>

QPixmap TransactionRolePicture::Of(const QString &role)
{
    // Built once and shared by later calls; a new role needs just a new pair here.
    static const std::pair<TransactionRole, const char *> kPictures[] = {
        {TransactionRole::Link, "ChainLink"},       {TransactionRole::Child, "TwoFigures"},
        {TransactionRole::Parent, "OneFigure"},     {TransactionRole::Pivot, "Hub"},
        {TransactionRole::CondoHeader, "Building"}, {TransactionRole::Both, "FigureWithChild"}};
    for (const auto &[code, picture] : kPictures)
        if (role == code)
            return ImageList::Picture(QString::fromLatin1(picture));
    return {};
}

/*
 * Walks comma lists of whole numbers piece by piece, without first splitting them into a list of
 * strings; Parse collects what ForEachBatch hands out, while IsIdList only checks.
 */
#include "maplink/ParcelIdList.h"

QList<qint64> ParcelIdList::Parse(const QString &idList)
{
    QList<qint64> ids;
    ForEachBatch(idList, [&](const QList<qint64> &batch) { ids << batch; });
    return ids;
}

void ParcelIdList::ForEachBatch(QStringView idList, const std::function<void(const QList<qint64> &)> &batch)
{
    QList<qint64> ids;
    // An id needs at least one digit and a comma, so "3,5,8" (size 5) holds at most 5 / 2 + 1 = 3
    // ids.
    ids.reserve(qMin<qsizetype>(BatchSize, idList.size() / 2 + 1));
    for (qsizetype start = 0; start <= idList.size();) {
        qsizetype end = idList.indexOf(QLatin1Char(','), start);
        if (end < 0)
            end = idList.size();
        bool ok = false;
        const qint64 id = idList.mid(start, end - start).trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
        if (ids.size() == BatchSize) {
            batch(ids);
            ids.clear();
        }
        start = end + 1;
    }
    if (!ids.isEmpty())
        batch(ids);
}

bool ParcelIdList::IsIdList(QStringView idList)
{
    if (idList.trimmed().isEmpty())
        return true;
    // The <= also visits the empty piece after a closing comma, so "3," gives false.
    for (qsizetype start = 0; start <= idList.size();) {
        qsizetype end = idList.indexOf(QLatin1Char(','), start);
        if (end < 0)
            end = idList.size();
        bool ok = false;
        (void)idList.mid(start, end - start).trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        start = end + 1;
    }
    return true;
}

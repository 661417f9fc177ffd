#pragma once

// The comma lists of parcel ids the map's messages and replies carry.

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

class ParcelIdList {
public:
    // The whole numbers of a comma list; pieces that are not whole numbers
    // are left out.
    static QList<qint64> Parse(const QString &idList);
    // Hands the whole numbers of a comma list to `batch` in order, at most
    // BatchSize at a time, reading the list as it goes (pieces that are not
    // whole numbers left out).
    static constexpr int BatchSize = 1000;
    static void ForEachBatch(QStringView idList, const std::function<void(const QList<qint64> &)> &batch);
    // Whether the text is blank or every piece of it a whole number.
    static bool IsIdList(QStringView idList);
};

// A task node's date as the tree shows it, from each form a database gives.

#include "genealogy/GenealogyTree.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <gtest/gtest.h>

TEST(GenealogyTreeTest, ATasksDateIsShownMonthFirstFromEachStoredForm)
{
    const struct {
        QVariant stored;
        QString shown;
    } cases[] = {
        {QString("2023-02-14 09:12:00"), "02/14/2023"},
        {QString("2023-02-14 23:59:59.250"), "02/14/2023"},
        {QString("2023-02-14"), "02/14/2023"},
        {QString("2023-02-14T09:12:00"), "02/14/2023"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 30)), "12/31/2023"},
        {QDate(2024, 2, 29), "02/29/2024"},
        // Texts that are no date are shown as they are.
        {QString("2023-02-30 10:00:00"), "2023-02-30 10:00:00"},
        {QString("2023-02-14 25:00:00"), "2023-02-14 25:00:00"},
        {QString("not a date"), "not a date"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GenealogyTree::ShortDate(c.stored), c.shown) << qPrintable(c.stored.toString());
}

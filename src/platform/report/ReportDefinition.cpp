/*
 * Collects pointers into the definition's own lists, so a caller can change items in place; they
 * hold only until those lists are changed.
 */
#include "platform/report/ReportDefinition.h"

QList<ReportItem *> ReportDefinition::Items()
{
    QList<ReportItem *> items;
    for (ReportLine &line : header)
        for (ReportItem &item : line.items)
            items << &item;
    for (ReportItem &item : group)
        items << &item;
    for (ReportItem &item : columns)
        items << &item;
    for (ReportLine &line : footer)
        for (ReportItem &item : line.items)
            items << &item;
    return items;
}

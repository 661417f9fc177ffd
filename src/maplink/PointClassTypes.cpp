/*
 * Keeps the point-class entries and the selected position, and turns a selection into the kind and
 * code written to the caller's variables.
 */
#include "maplink/PointClassTypes.h"

#include "platform/linking/LinkingModel.h"

void PointClassTypes::Clear()
{
    // The selection goes with the items, since its index would point into the old list; the
    // visible and enabled flags stay.
    m_items.clear();
    m_listIndex = -1;
}

void PointClassTypes::AddItem(const QString &text, long code)
{
    m_items.append({text, code});
}

void PointClassTypes::Select(int index, const LinkingModel &linkingModel, long &pointClassKind,
                             long &pointClassCode)
{
    m_listIndex = (index >= 0 && index < Count()) ? index : -1;
    // Reset before the early return, so no earlier choice survives it.
    pointClassKind = -1;
    pointClassCode = -1;
    if (!(linkingModel.Model() & 1) || m_listIndex < 0)
        return;
    const QStringList parts = m_items.at(m_listIndex).text.split(QStringLiteral(": "));
    if (parts.size() == 2)
        pointClassKind = parts.at(0).compare(QLatin1String("CENTROID"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    // A class name holding ": " leaves the kind unknown but still sets the code.
    pointClassCode = m_items.at(m_listIndex).code;
}

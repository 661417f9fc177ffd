/*
 * Moves a parcel id between linked and historical, so neither Link nor Retire leaves it in both.
 */
#include "ListenerMap.h"

void ListenerMap::Link(qint64 id, qint64 featureId)
{
    if (featureId <= 0)
        featureId = ++m_nextFeatureId;
    linked.insert(id, featureId);
    historical.remove(id);
}

bool ListenerMap::Retire(qint64 id)
{
    if (!linked.contains(id))
        return false;
    linked.remove(id);
    historical.insert(id);
    return true;
}

/*
 * Classifies folder keys, testing exact names before the general "~" rule.
 */
#include "parcels/CardFolderKey.h"

CardFolderKey::Kind CardFolderKey::KindOf(const QString &key)
{
    if (key == Root)
        return Kind::Root;
    if (key == Unknown)
        return Kind::Unknown;
    if (key == MapSelection)
        return Kind::MapSelection;
    // "~rootloading", a placeholder's key, gives None.
    if (key.isEmpty() || IsSpecial(key))
        return Kind::None;
    return Kind::Level;
}

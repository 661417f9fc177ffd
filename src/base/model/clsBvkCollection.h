#pragma once

// Helpers for keyed collections (VbCollection).

#include "platform/system/ProgramError.h"
#include "platform/system/VbCollection.h"

#include <QString>
#include <QVariant>

class clsBvkCollection {
public:
    // The key has an item; only the missing-key error (5) counts as absent.
    template <typename T>
    bool bCollectionItemExists(const VbCollection<T> &v_cTargetCollection, const QString &v_sTargetKey) const
    {
        try {
            v_cTargetCollection.Item(v_sTargetKey);
            return true;
        } catch (const ProgramError &e) {
            return e.Number() != 5;
        }
    }

    // The first position (from 1) whose item equals the item under the key;
    // -1 when none does. A missing key raises the collection's error.
    template <typename T>
    long lGetIndexByKey(const VbCollection<T> &r_cTargetCollection, const QString &v_sTargetKey) const
    {
        const T &wanted = r_cTargetCollection.Item(v_sTargetKey);
        for (int i = 1; i <= r_cTargetCollection.Count(); ++i)
            if (r_cTargetCollection.Item(i) == wanted)
                return i;
        return -1;
    }

    // Removes every item, the last first.
    template <typename T> void RemoveAll(VbCollection<T> &r_cTargetCollection) const
    {
        for (int i = r_cTargetCollection.Count(); i >= 1; --i)
            r_cTargetCollection.Remove(i);
    }

    // Replaces the item under a key (the new value goes to the end under that
    // key) or at a position (the new value takes that position, without key).
    template <typename T>
    void ReplaceCollectionItem(VbCollection<T> &r_cTargetCollection, const QVariant &v_vTargetIndex,
                               const T &v_vNewValue) const
    {
        if (v_vTargetIndex.typeId() == QMetaType::QString) {
            const QString key = v_vTargetIndex.toString();
            r_cTargetCollection.Remove(key);
            r_cTargetCollection.Add(v_vNewValue, key);
            return;
        }
        const int index = v_vTargetIndex.toInt();
        r_cTargetCollection.Remove(index);
        if (index > r_cTargetCollection.Count())
            r_cTargetCollection.Add(v_vNewValue);
        else
            r_cTargetCollection.Add(v_vNewValue, QString(), index);
    }
};

#pragma once

// The keys of the parcel folder tree's folders: "~root", "~unknown",
// "~mapselect", or a level letter followed by the folder's PIN prefix
// ("C0104001" is the Block folder of the PINs that begin with 0104001).

#include <QString>

class CardFolderKey {
public:
    static inline const QString Root = QStringLiteral("~root");
    static inline const QString Unknown = QStringLiteral("~unknown");
    static inline const QString MapSelection = QStringLiteral("~mapselect");
    // What a placeholder child's key adds to its folder's key.
    static inline const QString LoadingSuffix = QStringLiteral("loading");

    enum class Kind { None, Root, Unknown, MapSelection, Level };

    static Kind KindOf(const QString &key);
    // True for the root, Unknown and Map Selection: keys beginning with "~".
    static bool IsSpecial(const QString &key) { return key.startsWith(u'~'); }
    // The level letter of a level folder (its key's first character).
    static QString Letter(const QString &key) { return key.left(1); }
    // The PIN prefix of a level folder (its key without the letter).
    static QString Prefix(const QString &key) { return key.mid(1); }
};

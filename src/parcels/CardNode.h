#pragma once

// What a folder node of the parcel tree holds besides its caption: its key
// (CardFolderKey) and the name of its picture. The tree makes the nodes; the
// grid reads the open folder's key and picture from them.

#include <QString>
#include <QTreeWidgetItem>

class CardNode {
public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    static QString KeyOf(const QTreeWidgetItem *node)
    {
        return node ? node->data(0, KeyRole).toString() : QString();
    }
    static QString ImageOf(const QTreeWidgetItem *node)
    {
        return node ? node->data(0, ImageRole).toString() : QString();
    }
};

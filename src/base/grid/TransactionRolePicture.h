#pragma once

// The picture of a transaction's role code, as the task viewer and the
// genealogy grids show it: "L" a chain link, "C" two figures, "P" one figure,
// "XP" a hub, "XH" a building, "B" a grown-up with a child. Another code has
// no picture (a null pixmap).

#include <QPixmap>
#include <QString>

class TransactionRolePicture {
public:
    static QPixmap Of(const QString &role);
};

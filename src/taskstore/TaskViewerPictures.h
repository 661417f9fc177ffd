#pragma once

// The pictures of the task viewer's picture columns (drawings of the image
// list): the task's origin, the transaction's role and whether it is open or
// closed. A value without a picture gives a null pixmap.

#include <QPixmap>
#include <QString>

class TaskViewerPictures {
public:
    // "CAMA" two figures, "BRENVIK" a map, "TAX" a money bag; letter case is
    // ignored, so the program's own "Brenvik" tasks show the map.
    static QPixmap Origin(const QString &genesis);
    // The role's picture (TransactionRolePicture).
    static QPixmap Role(const QString &role);
    // "0" a clock (open); "1" and "-1" a check mark (closed).
    static QPixmap Status(const QString &status);
};

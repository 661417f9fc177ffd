#pragma once

#include <QPixmap>
#include <QString>

// The create-task grid's pictures, 16 by 16, drawn by the program: the role
// pictures "PARENTS", "CHILDREN", "PARENTCHILD", "CONDO" and "PIVOT", and the
// numbered transaction pictures 1 to 6 and 101 to 110 that "TransTypes" rows
// name by number.
class CtPictures {
public:
    static bool Has(const QString &key);
    // A null pixmap for an unknown key.
    static QPixmap Picture(const QString &key);
};

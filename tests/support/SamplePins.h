#pragma once

// PINs of the sample project's parcels that many tests name.

#include <QString>
#include <QStringList>

inline const QString Lot1 = "0104001001000";
inline const QString Lot2 = "0104001002000";
inline const QString Lot3 = "0104001003000"; // retired, parent of a stored split
inline const QString Lot4 = "0104001004000";
inline const QString CommonArea = "0104003010000";
// Two free PINs the split tests give Lot1's children.
inline const QStringList SplitChildren{"0104001020000", "0104001021000"};

#pragma once

#include <QAbstractSpinBox>
#include <QString>

// The built-in caption of a number input. The inputs stand where the window's
// layout puts them, too narrow to draw a caption beside the number, so the
// caption is the input's accessible name and its tool tip.
inline void SetNumberCaption(QAbstractSpinBox &input, const QString &caption)
{
    input.setAccessibleName(caption);
    input.setToolTip(caption);
}

inline QString NumberCaption(const QAbstractSpinBox &input)
{
    return input.accessibleName();
}

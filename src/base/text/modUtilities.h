#pragma once

// System helpers: opening documents and programs, the network form of a
// path, the width of combo drop-down lists, array tests.

#include <QString>

class QComboBox;
struct ProgramState;

namespace modUtilities {

// True when the array has elements to address.
template <typename Array> bool IsArrayDimensioned(const Array &array)
{
    return !array.empty();
}

// Opens a document with its application, or starts a program. False, after
// an information box saying why, when it cannot.
bool ShellCmd(ProgramState &state, const QString &path);
// The network form of a path on a mapped drive ("X:\..."). This platform
// has no drive letters: every path is already in its final form.
QString ConvertToUNC(ProgramState &state, QString &path);
// Widens the combo's drop-down list to its longest item plus 23 pixels,
// but no wider than twice the combo and no narrower than the combo.
void SetComboDropWidth(QComboBox *combo);

// The information text for a shell-open result code.
QString ShellErrorText(int result, const QString &path);

} // namespace modUtilities

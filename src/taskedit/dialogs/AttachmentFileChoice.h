#pragma once

// Task editing's share of the shared procedures: choosing an attachment's
// file.

#include <QString>

class QWidget;
struct ProgramState;
struct SetupConfiguration;

namespace modUtilities {

// The folder the file chooser opens in: the attachments folder of the set-up
// when it names an existing folder, else empty (the window system's default).
QString AttachmentStartFolder(const SetupConfiguration &configuration);
// Asks for an attachment's file through the prompter; the chosen path in
// UNC form, empty when the user cancels.
QString SelectAttachment(ProgramState &state, QWidget *parent);

} // namespace modUtilities

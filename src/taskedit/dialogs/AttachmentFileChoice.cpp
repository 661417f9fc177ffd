/*
 * Lets the user pick a file and returns its path with native separators, passed through
 * ConvertToUNC. An exception is reported here and gives the same empty string as a cancelled
 * choice, so callers need only test for empty.
 */
#include "taskedit/dialogs/AttachmentFileChoice.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/text/modUtilities.h"
#include "platform/ui/Prompter.h"

#include <QDir>

namespace modUtilities {

QString AttachmentStartFolder(const SetupConfiguration &configuration)
{
    const QString base = configuration.attachmentsBaseDir;
    return !base.isEmpty() && QDir(base).exists() ? base : QString();
}

QString SelectAttachment(ProgramState &state, QWidget *parent)
{
    try {
        const QString chosen = state.prompter->openFileName(parent, "Select An Attachment",
                                                            AttachmentStartFolder(state), "All Files (*.*)");
        // A cancelled choice has to leave here: QDir takes an empty path as the current directory,
        // whose path would otherwise be returned.
        if (chosen.isEmpty())
            return QString();
        QString path = QDir::toNativeSeparators(QDir(chosen).absolutePath());
        return ConvertToUNC(state, path);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(state, e, "modUtilities.SelectAttachment",
                              {.form = ErrorBoundary::Form::Short});
    }
    return QString();
}

} // namespace modUtilities

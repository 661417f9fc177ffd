/*
 * Opens files and programs through the desktop and turns a failed opening into a text for the
 * clerk, beside two small helpers for paths and combo boxes. ShellCmd takes a result code from
 * openThroughShell: a code above 32 counts as success, a lower one goes through ShellErrorText
 * into an information box. An exception on the way is reported instead, and the caller then gets
 * false as well.
 */
#include "base/text/modUtilities.h"

#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QProcess>
#include <QUrl>

namespace modUtilities {

namespace {

// Result codes of a shell open, as the information texts know them.
constexpr int kOpened = 42;
// These codes must stay equal to the case labels in ShellErrorText, and the failures must stay at
// 32 or below, since ShellCmd tells success from failure by that limit.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kNoAssociation = 31;
constexpr int kUnableToOpen = -1;

int openThroughShell(const QString &path)
{
    const QFileInfo info(path);
    // The folder decides between the two codes: for a missing "/docs/a.txt" the result is 2 when
    // "/docs" exists and 3 when it does not.
    if (!info.exists())
        return info.absoluteDir().exists() ? kFileNotFound : kPathNotFound;
    // The isFile test matters because folders can carry the execute permission too; they go on to
    // openUrl. A program starts detached, with its own folder as working directory.
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath()) ? kOpened
                                                                                         : kUnableToOpen;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? kOpened : kNoAssociation;
}

} // namespace

QString ShellErrorText(int result, const QString &path)
{
    switch (result) {
    case 0:
        return QStringLiteral(
            "System was out of memory, executable file was corrupt, or relocations were invalid.");
    case 2:
        return QStringLiteral("File '") + path + QStringLiteral("' was not found.");
    case 3:
        return QStringLiteral("Path '") + path + QStringLiteral("' was not found.");
    case 5:
        return QStringLiteral("Attempt was made to dynamically link to a task, or there was a sharing or "
                              "network-protection error.");
    case 6:
        return QStringLiteral("Library required separate data segments for each task.");
    case 8:
        return QStringLiteral("There was insufficient memory to start the application.");
    case 10:
        return QStringLiteral("Windows version was incorrect.");
    case 11:
        return QStringLiteral("Executable file was invalid. Either it was not a Windows application, or "
                              "there was an error in the .exe image.");
    case 12:
        return QStringLiteral("Application was designed for a different operating system.");
    case 13:
        return QStringLiteral("Application was designed for MS-DOS 4.0.");
    case 14:
        return QStringLiteral("Type of executable file was unknown.");
    case 15:
        return QStringLiteral("Attempt was made to load a real-mode application (developed for an earlier "
                              "version of Windows).");
    case 16:
        return QStringLiteral("Attempt was made to load a second instance of an executable file containing "
                              "multiple data segments that were not marked read-only.");
    case 19:
        return QStringLiteral("Attempt was made to load a compressed executable file. The file must be "
                              "decompressed before it can be loaded.");
    case 20:
        return QStringLiteral("Dynamic-link library (DLL) file was invalid. One of the DLLs required to run "
                              "this application was corrupt.");
    case 21:
        return QStringLiteral("Application requires Microsoft Windows 32-bit extensions.");
    case 31:
        return QStringLiteral("There is no association for the specified file type.");
    // The -1 of a program that did not start ends here, as does every other code without a case.
    default:
        return QStringLiteral("Unable to open file.");
    }
}

bool ShellCmd(ProgramState &state, const QString &path)
{
    try {
        const int result = openThroughShell(path);
        if (result > 32)
            return true;
        modMessaging::ShowInfo(state, ShellErrorText(result, path));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(state, e, ErrorText::Kind::Function, QStringLiteral("modUtilities.ShellCmd"));
    }
    return false;
}

QString ConvertToUNC(ProgramState &state, QString &path)
{
    // The path is neither changed nor checked, although it comes in by a non-const reference.
    Q_UNUSED(state);
    return path;
}

void SetComboDropWidth(QComboBox *combo)
{
    if (!combo || !combo->view())
        return;
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(combo->itemText(i)));
    const int own = combo->width();
    // With a combo 100 wide, a longest item of 60 gives 83 and is raised to 100, one of 150 gives
    // 173, and one of 400 gives 423 and is cut to 200. An empty combo keeps its own width.
    const int width = qBound(own, widest + 23, 2 * own);
    combo->view()->setMinimumWidth(width);
}

} // namespace modUtilities

/*
 * Collects the failed saves of a window close and turns them into one message. A failure is
 * reduced to a plain reason as soon as it is noted, while the error and the file's state are at
 * hand, and the text is put together from the stored items on request.
 */
#include "app/OwnFilesNotKept.h"

#include "base/errors/ErrorBoundary.h"
#include "platform/system/ErrorNumbers.h"

#include <QFileInfo>

#include <unistd.h>

namespace {

// True when this clerk may not write the file (where there is one) or the
// folder that holds it or would hold it.
bool mayNotBeWritten(const QString &file)
{
    const QFileInfo info(file);
    QString folder = info.absolutePath();
    // Climbs to the nearest folder that exists: if /a exists but /a/b does not, /a/b/c.ini is
    // judged by /a. The root is its own parent, which ends the loop.
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const bool fileRefused = info.exists() && ::access(QFile::encodeName(file).constData(), W_OK) != 0;
    return fileRefused || ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
}

} // namespace

void OwnFilesNotKept::Note(const QString &what, const QString &file, const std::exception &error)
{
    QString why;
    if (ErrorBoundary::NumberOf(error) == ErrorNumber::DataFolderFull)
        why = QStringLiteral("the disk that holds it is full");
    else if (mayNotBeWritten(file))
        why = QStringLiteral("this clerk may not write it or its folder");
    else
        why = ErrorBoundary::DescriptionOf(error).trimmed();
    // Text ends each item with its own full stop.
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    m_items.append({what, file, why});
}

QString OwnFilesNotKept::Text() const
{
    if (m_items.isEmpty())
        return {};
    QString text = ErrorNumber::Text(ErrorNumber::OwnFilesNotKept) + QStringLiteral(" Not kept:");
    for (const Item &item : m_items)
        text += QStringLiteral("\n- %1, in %2: %3.").arg(item.what, item.file, item.why);
    text += QStringLiteral("\nOnce that is put right, they are saved again the next time the window closes.");
    return text;
}

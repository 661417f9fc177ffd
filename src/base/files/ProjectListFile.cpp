#include "base/files/ProjectListFile.h"

#include "platform/system/LocalFiles.h"
#include "platform/system/ProgramError.h"
#include "platform/db/ProjectConnection.h"
#include "base/files/modEncrypt.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

QString fieldAt(const QStringList &fields, qsizetype i)
{
    return i < fields.size() ? fields.at(i) : QString();
}

// Deciphers a stored password; on failure the password stays empty.
QString decipher(const QString &stored, const QString &key, QList<ProgramError> *errors)
{
    try {
        return modEncrypt::DecryptHexCipherText(stored, key);
    } catch (const ProgramError &e) {
        if (errors)
            errors->append(e);
        return QString();
    }
}

// A line in UTF-8 reads as UTF-8; any other as 8-bit text, each byte one
// character (Latin-1), as a list written in a Windows code page reads.
QString decode(const QByteArray &line, bool *eightBit = nullptr)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(line);
    if (eightBit)
        *eightBit = utf8.hasError();
    return utf8.hasError() ? QString::fromLatin1(line) : text;
}

// A line written in 8-bit text when its project's line is, it fits and its
// bytes read back as 8-bit text, else in UTF-8: either reads back as the
// same text. (8-bit text whose bytes are all valid UTF-8, as "cafÃ©" is, would
// read back as "café".)
QByteArray encode(const QString &line, bool eightBit)
{
    const bool fits = std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (eightBit && fits) {
        const QByteArray bytes = line.toLatin1();
        if (decode(bytes) == line)
            return bytes;
    }
    return line.toUtf8();
}

[[noreturn]] void duplicate(const QString &what, const QString &name)
{
    throw ProgramError(ErrorNumber::DuplicateKey,
                       "The project list file holds two " + what + " lines for the project \"" + name + "\"");
}

// The lines of a text ending at CR LF, LF or CR (no empty last line for a
// closing break); nothing when the content holds a NUL byte, as UTF-16 and
// binary files do and no text does.
std::optional<QList<QByteArray>> textLines(QByteArray content)
{
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    if (content.contains('\0'))
        return std::nullopt;
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content.at(i);
        if (c != '\n' && c != '\r')
            continue;
        lines << content.mid(start, i - start);
        if (c == '\r' && i + 1 < content.size() && content.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < content.size())
        lines << content.mid(start);
    return lines;
}

} // namespace

ProjectListFile::NotText::NotText(const QString &path)
    : ProgramError(ErrorNumber::FileAccessError, "The project list file, " + path + ", is not a text file")
{
}

ProjectListFile::ProjectListFile(const QString &path) : m_path(path) {}

bool ProjectListFile::Exists() const
{
    return QFileInfo(m_path).isFile();
}

QStringList ProjectListFile::SplitLine(const QString &line)
{
    return line.split('|');
}

ProjectListFile::LineKind ProjectListFile::KindOf(const QStringList &fields)
{
    const QString first = fieldAt(fields, 0);
    if (first.contains("project", Qt::CaseInsensitive))
        return LineKind::Project;
    if (first.contains("history", Qt::CaseInsensitive))
        return LineKind::History;
    return LineKind::Other;
}

void ProjectListFile::FillProject(const QStringList &fields, ProjectConnection &project,
                                  QList<ProgramError> *errors)
{
    const qsizetype n = fields.size();
    if (n > 1)
        project.setName(fields.at(1));
    if (n > 3)
        project.setDataSource(fields.at(3));
    if (n > 4)
        project.setUserName(fields.at(4));
    if (n > 5)
        project.setPassword(decipher(fields.at(5), project.UserName(), errors));
    if (n > 6)
        project.setSchema(fields.at(6));
    const QString swapPassword = n > 9 ? decipher(fields.at(9), fields.at(8), errors) : QString();
    project.SetSwapConnection(fieldAt(fields, 7), fieldAt(fields, 8), swapPassword, fieldAt(fields, 10),
                              fieldAt(fields, 11));
}

QList<QByteArray> ProjectListFile::ReadRawLines() const
{
    QByteArray content;
    if (LocalFiles::ReadRegularFile(m_path, MaxFileSize, content) != LocalFiles::ReadFailure::None)
        throw ProgramError::With(ErrorNumber::FileAccessError, "unable to read " + m_path);
    std::optional<QList<QByteArray>> lines = textLines(std::move(content));
    if (!lines)
        throw NotText(m_path);
    return *lines;
}

QStringList ProjectListFile::ReadLines() const
{
    QStringList lines;
    for (const QByteArray &raw : ReadRawLines())
        lines << decode(raw);
    return lines;
}

QList<ProjectListFile::Entry> ProjectListFile::ReadProjects(QList<ProgramError> *errors) const
{
    QList<Entry> entries;
    // The first project of each name, which its history lines date.
    QHash<QString, qsizetype> firstOfName;
    for (const QString &line : ReadLines()) {
        const QStringList fields = SplitLine(line);
        switch (KindOf(fields)) {
        case LineKind::Project: {
            auto project = std::make_shared<ProjectConnection>();
            FillProject(fields, *project, errors);
            if (!firstOfName.contains(project->Name()))
                firstOfName.insert(project->Name(), entries.size());
            entries.append({project, QString()});
            break;
        }
        case LineKind::History: {
            // A history line without its date is broken and is passed over.
            if (fields.size() < 3)
                break;
            const auto first = firstOfName.constFind(fields.at(1));
            if (first != firstOfName.cend())
                entries[*first].lastEdited = fields.at(2);
            break;
        }
        case LineKind::Other:
            break;
        }
    }
    return entries;
}

bool ProjectListFile::StampHistory(const QString &projectName, const QDateTime &when) const
{
    if (!Exists())
        return false;

    QList<QByteArray> projectLines;
    QHash<QString, bool> projectNames; // whether the project's line is 8-bit text
    QList<QString> historyNames;
    QHash<QString, QByteArray> historyLines;
    for (const QByteArray &raw : ReadRawLines()) {
        bool eightBit = false;
        const QStringList fields = SplitLine(decode(raw, &eightBit));
        const QString name = fieldAt(fields, 1);
        switch (KindOf(fields)) {
        case LineKind::Project:
            if (projectNames.contains(name))
                duplicate("project", name);
            projectNames.insert(name, eightBit);
            projectLines.append(raw);
            break;
        case LineKind::History:
            if (!projectNames.contains(name))
                break;
            if (historyLines.contains(name))
                duplicate("history", name);
            historyNames.append(name);
            historyLines.insert(name, raw);
            break;
        case LineKind::Other:
            break;
        }
    }

    historyNames.removeAll(projectName);
    historyNames.append(projectName);
    historyLines.insert(projectName, encode("history|" + projectName + "|" + GeneralDateTime(when),
                                            projectNames.value(projectName)));

    QByteArray content;
    for (const QByteArray &line : projectLines)
        content += line + "\r\n";
    for (const QString &name : historyNames)
        content += historyLines.value(name) + "\r\n";
    switch (LocalFiles::WriteWholeFile(m_path, content, true)) {
    case LocalFiles::WriteFailure::None:
        return true;
    case LocalFiles::WriteFailure::DiskFull:
        throw ProgramError(ErrorNumber::DataFolderFull);
    case LocalFiles::WriteFailure::Unwritable:
        break;
    }
    throw ProgramError::With(ErrorNumber::FileAccessError, "unable to write " + m_path);
}

QString ProjectListFile::GeneralDateTime(const QDateTime &when)
{
    // The locale's short date and its short time with the seconds.
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains('s'))
        timeFormat.replace("mm", "mm:ss");
    return locale.toString(when.date(), QLocale::ShortFormat) + " " +
           locale.toString(when.time(), timeFormat);
}

#pragma once

// The project list file "Setup.cfg": one record per line, fields split at
// every "|". A line whose first field contains "project" (any case) is a
// project line, written by the configuration program and never changed here:
//   project|name|-|connection source|login|password (HexCipherText, key: login)
//   |schema|swap 1|swap 2|swap password (HexCipherText, key: swap 2)|swap 4|swap 5
// Otherwise a line whose first field contains "history" is a history line,
//   history|name|date and time the project's main window was last closed
// and every other line is ignored (and dropped when the file is rewritten).
// The file is 8-bit text: a line in UTF-8 reads as UTF-8 (a byte order mark
// is skipped), any other as Latin-1, one character a byte, as a list written
// in a Windows code page reads; a line ends at CR LF, LF or CR alike. A file
// with a NUL byte (UTF-16, a binary file) is refused as not text, apart from
// a text without projects.
// The file holds enciphered passwords: it is rewritten atomically and readable
// by its owner only.

#include "platform/system/ProgramError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ProjectConnection;

class ProjectListFile {
public:
    enum class LineKind { Project, History, Other };

    // One listed project and the date of its history line (empty when none).
    struct Entry {
        std::shared_ptr<ProjectConnection> project;
        QString lastEdited;
    };

    // The refusal of a file that is not a text file (it holds a NUL byte).
    class NotText : public ProgramError {
    public:
        explicit NotText(const QString &path);
    };

    explicit ProjectListFile(const QString &path);

    // The largest list read: tens of thousands of projects with their history.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    QString Path() const { return m_path; }
    bool Exists() const;

    static QStringList SplitLine(const QString &line);
    static LineKind KindOf(const QStringList &fields);

    // Fills project from the fields of a project line: each field present sets
    // its property, the swap connection is set from its parts (empty where
    // absent). A password that cannot be deciphered stays empty and its error
    // is added to errors.
    static void FillProject(const QStringList &fields, ProjectConnection &project,
                            QList<ProgramError> *errors);

    // The lines of the file. Throws ProgramError when it cannot be read: no
    // regular file, beyond MaxFileSize or too slow to read; NotText when it
    // is not a text file.
    QStringList ReadLines() const;

    // The projects in file order, each with the date of the last history line
    // that names it and follows it. Throws ProgramError when the file cannot
    // be read; a password that cannot be deciphered is reported in errors and
    // the reading goes on.
    QList<Entry> ReadProjects(QList<ProgramError> *errors) const;

    // Rewrites the file as the main window closes on projectName: the project
    // lines unchanged in the order read, then the history lines of projects
    // listed before them, projectName's replaced by one stamped with when and
    // put last (added even when the project has no project line), in 8-bit
    // text when the project's line is and those bytes read back as 8-bit
    // text, and UTF-8 otherwise, so that it names its project as that
    // project's line was read. Every other line
    // keeps its bytes. Returns
    // false, writing nothing, when the file does not exist. Throws
    // ProgramError, leaving the file unchanged, when it cannot be read or
    // written or holds two project lines or two history lines of one name.
    bool StampHistory(const QString &projectName, const QDateTime &when) const;

    // A date and time as the history line keeps it.
    static QString GeneralDateTime(const QDateTime &when);

private:
    QList<QByteArray> ReadRawLines() const;

    QString m_path;
};

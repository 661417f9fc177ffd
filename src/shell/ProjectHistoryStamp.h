#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The history stamp that closing the main window leaves in the project list
// file: the file is rewritten with its project lines unchanged, byte for
// byte and in their order, followed by one history line per listed project,
// the current project's last with the new date and time. History lines of
// projects not listed before them, and every other line, are dropped.
class ProjectHistoryStamp {
public:
    // Rewrites the file atomically. Nothing happens when the file does not
    // exist. Throws std::runtime_error, leaving the file unchanged, for a
    // project name listed twice, two history lines of one project, or a file
    // that cannot be read or written.
    static void Stamp(const QString &path, const QString &projectName, const QString &dateTime);

    // The rewritten content of the file's lines (without line ends).
    static QByteArray Rewrite(const QList<QByteArray> &lines, const QString &projectName, const QString &dateTime);

private:
    static QList<QByteArray> readLines(const QString &path);
};

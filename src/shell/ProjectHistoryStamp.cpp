/*
 * Rewrites the project list file with a fresh history line for one project. Stamp reads the lines,
 * has Rewrite compose the new content in memory, and only then replaces the file. Lines are paired
 * by their second "|" field, and errors are thrown as std::runtime_error.
 */
#include "ProjectHistoryStamp.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace {

struct Keyed {
    QByteArray key;
    QByteArray line;
};

// Linear search; the comparison is exact, so keys differing in case are different projects.
int indexOf(const QList<Keyed> &table, const QByteArray &key)
{
    for (int i = 0; i < table.size(); ++i)
        if (table[i].key == key)
            return i;
    return -1;
}

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

QByteArray ProjectHistoryStamp::Rewrite(const QList<QByteArray> &lines, const QString &projectName,
                                        const QString &dateTime)
{
    QList<Keyed> projects;
    QList<Keyed> histories;
    for (const QByteArray &line : lines) {
        const QByteArray lower = line.toLower();
        const QList<QByteArray> fields = line.split('|');
        // For "history|A|date" the key is "A"; a line without a bar yields an empty key.
        const QByteArray key = fields.value(1);
        if (lower.contains("project")) {
            if (indexOf(projects, key) >= 0)
                fail("The project " + QString::fromLocal8Bit(key) + " is listed twice in the project list file.");
            projects.append({key, line});
        } else if (lower.contains("history") && indexOf(projects, key) >= 0) {
            if (indexOf(histories, key) >= 0)
                fail("The project " + QString::fromLocal8Bit(key) + " has two history lines in the project list file.");
            histories.append({key, line});
        }
    }
    const QByteArray current = projectName.toLocal8Bit();
    // Removing the old entry and appending the new one moves the current project to the end,
    // whether or not it had a history line.
    if (const int old = indexOf(histories, current); old >= 0)
        histories.removeAt(old);
    histories.append({current, "history|" + current + "|" + dateTime.toLocal8Bit()});

    QByteArray out;
    for (const Keyed &p : projects)
        out += p.line + "\r\n";
    for (const Keyed &h : histories)
        out += h.line + "\r\n";
    return out;
}

QList<QByteArray> ProjectHistoryStamp::readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("Unable to read the project list file " + path);
    QList<QByteArray> lines = file.readAll().split('\n');
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece; the piece is dropped here and the
    // carriage returns below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

void ProjectHistoryStamp::Stamp(const QString &path, const QString &projectName, const QString &dateTime)
{
    if (!QFile::exists(path))
        return;
    // The whole file is read and the new content made before anything is
    // written, so a file that cannot be read stays as it is.
    const QByteArray content = Rewrite(readLines(path), projectName, dateTime);
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the old file
    // in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        fail("Unable to write the project list file " + path);
}

#pragma once

#include <QByteArray>
#include <QString>

// The paths of the program's local files: the per-user data folder and the
// files in it.
class QSaveFile;

class LocalFiles {
public:
    LocalFiles();
    // Overrides the base folder (tests).
    explicit LocalFiles(const QString &baseFolder);

    QString DataFolder() const;
    QString ProjectListFile() const;
    QString TaskGridLayoutFile() const;
    QString MaintenanceGridLayoutFile() const;
    QString ReportsFile() const;

    // The folder that holds the data folder: DataFolder() with every
    // "/Brenvik/MRA" taken out.
    QString BaseFolder() const;
    // Creates base + "/Brenvik" and base + "/Brenvik/MRA", each only when
    // missing. Throws ProgramError when a folder cannot be made.
    void CreateDataFolders() const;

    // Why a file was not read by ReadRegularFile.
    enum class ReadFailure { None, Missing, NotRegular, TooLarge, TooSlow, Unreadable };
    // How long reading one file may take.
    static constexpr int ReadTimeLimitMs = 10000;
    // Reads a whole file the program was pointed at. Only a regular file is
    // read: a FIFO, a device, a socket or a folder is refused at once, before
    // anything waits on it; so is a file larger than maxSize, and one that
    // has not been read within timeLimitMs. Every reader of such a file
    // reads through here and gives its own message for a refusal.
    static ReadFailure ReadRegularFile(const QString &path, qint64 maxSize, QByteArray &content,
                                       int timeLimitMs = ReadTimeLimitMs);
    // Whether the path names a regular file (a link is followed); nothing is opened.
    static bool IsRegularFile(const QString &path);

    // Why a file was not written by WriteWholeFile.
    enum class WriteFailure { None, DiskFull, Unwritable };
    // Puts content in place of the file at path, whole or not at all: the
    // file that was there is kept as it was unless every byte of the new one
    // reached the disk. Every writer of a settings, list or layout file
    // writes through here.
    static WriteFailure WriteWholeFile(const QString &path, const QByteArray &content,
                                       bool ownerOnly = false);
    // Commits a save file only when every byte written reached the disk;
    // else it is dropped and the old file kept. False when not committed.
    static bool CommitWhole(QSaveFile &file);

private:
    QString m_base;
};

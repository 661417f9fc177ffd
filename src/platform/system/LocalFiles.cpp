#include "platform/system/LocalFiles.h"

#include "platform/system/ProgramError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr auto kDataSubfolder = "/Brenvik/MRA";

void makeFolder(const QString &path, bool withParents)
{
    if (QDir(path).exists())
        return;
    const bool made = withParents ? QDir().mkpath(path) : QDir().mkdir(path);
    if (!made)
        throw ProgramError::With(ErrorNumber::FileAccessError,
                                 "unable to create the folder " + QDir::toNativeSeparators(path));
}

} // namespace

LocalFiles::LocalFiles() : m_base(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) {}

LocalFiles::LocalFiles(const QString &baseFolder) : m_base(baseFolder) {}

QString LocalFiles::DataFolder() const
{
    return m_base + kDataSubfolder;
}
QString LocalFiles::ProjectListFile() const
{
    return DataFolder() + "/Setup.cfg";
}
QString LocalFiles::TaskGridLayoutFile() const
{
    return DataFolder() + "/TDBGrids.grx";
}
QString LocalFiles::MaintenanceGridLayoutFile() const
{
    return DataFolder() + "/MaintGrid.grx";
}
QString LocalFiles::ReportsFile() const
{
    return DataFolder() + "/MRAReports.xml";
}

QString LocalFiles::BaseFolder() const
{
    QString base = DataFolder();
    base.remove(kDataSubfolder);
    return base;
}

void LocalFiles::CreateDataFolders() const
{
    const QString base = BaseFolder();
    // The per-user data location of a new account may not exist yet on this
    // platform; it is made so that the program can start at all.
    makeFolder(base, true);
    makeFolder(base + "/Brenvik", false);
    makeFolder(base + kDataSubfolder, false);
}

bool LocalFiles::IsRegularFile(const QString &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

// The file is opened without waiting (a FIFO without a writer would hold an
// ordinary open), and what was opened is checked, not what the name named a
// moment before.
LocalFiles::ReadFailure LocalFiles::ReadRegularFile(const QString &path, qint64 maxSize, QByteArray &content,
                                                    int timeLimitMs)
{
    content.clear();
    if (path.isEmpty())
        return ReadFailure::Missing;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadFailure::Missing : ReadFailure::Unreadable;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return ReadFailure::Unreadable;
    if (!S_ISREG(info.st_mode))
        return ReadFailure::NotRegular;
    if (info.st_size > maxSize)
        return ReadFailure::TooLarge;
    QElapsedTimer clock;
    clock.start();
    content.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        if (clock.elapsed() > timeLimitMs) {
            content.clear();
            return ReadFailure::TooSlow;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0) {
            content.clear();
            return ReadFailure::Unreadable;
        }
        if (got == 0)
            return ReadFailure::None;
        if (content.size() + got > maxSize) { // it grew while read
            content.clear();
            return ReadFailure::TooLarge;
        }
        content.append(buffer, got);
    }
}

namespace {

// Whether the failure just met was the disk having no room for bytes more.
bool noRoom(int error, const QString &path, qint64 bytes)
{
    if (error == ENOSPC || error == EDQUOT)
        return true;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < bytes;
}

} // namespace

LocalFiles::WriteFailure LocalFiles::WriteWholeFile(const QString &path, const QByteArray &content,
                                                    bool ownerOnly)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return noRoom(errno, path, content.size() + 1) ? WriteFailure::DiskFull : WriteFailure::Unwritable;
    if (ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The bytes are flushed and checked here: a commit puts a file in place
    // even when its last bytes never reached a full disk.
    errno = 0;
    const bool written = file.write(content) == content.size() && file.flush();
    const int error = errno;
    if (!written) {
        file.cancelWriting();
        file.commit();
        return noRoom(error, path, content.size()) ? WriteFailure::DiskFull : WriteFailure::Unwritable;
    }
    return file.commit() ? WriteFailure::None : WriteFailure::Unwritable;
}

bool LocalFiles::CommitWhole(QSaveFile &file)
{
    if (!file.flush())
        file.cancelWriting();
    return file.commit();
}

#include "platform/db/JournalMode.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sys/vfs.h>

namespace {

// statfs(2) f_type of the filesystems whose locks and shared memory reach
// every program on the machine.
constexpr unsigned long LocalTypes[] = {
    0xEF53,     // ext2, ext3, ext4
    0x01021994, // tmpfs
    0x58465342, // xfs
    0x9123683E, // btrfs
    0xF2F52010, // f2fs
    0x794C7630, // overlayfs (a container's own files)
    0x2FC12FC1, // zfs
    0x52654973, // reiserfs
    0x3153464A, // jfs
    0xCA451A4E, // bcachefs
    0x858458F6, // ramfs
    0x4D44,     // vfat, msdos
    0x2011BAB0, // exfat
    0x5346544E, // ntfs
    0x7366746E, // ntfs3
    0x482B,     // hfsplus
};
// Those shared with other machines, or served by a program in between,
// whose shared memory is not the other machines' (or not shared at all).
constexpr unsigned long NetworkTypes[] = {
    0x6969,     // nfs
    0x517B,     // smb
    0xFF534D42, // cifs
    0xFE534D42, // smb2
    0x01021997, // 9p
    0x65735546, // fuse (sshfs, virtiofs, ...)
    0x5346414F, // afs
    0x6B414653, // kafs
    0x00C36400, // ceph
    0x0BD00BD0, // lustre
    0x01161970, // gfs2
    0x7461636F, // ocfs2
    0x73757245, // coda
    0x564C,     // ncp
    0x786F4256, // vboxsf
    0x47504653, // gpfs
};

// The pragma's value; empty when it cannot be read.
QString pragmaText(QSqlDatabase &db, const QString &pragma)
{
    QSqlQuery query(db);
    try {
        if (query.exec(pragma) && QueryRows::Next(query))
            return query.value(0).toString().toLower();
    } catch (const DatabaseError &) {
    }
    return {};
}

} // namespace

void JournalMode::Apply(QSqlDatabase &db, const QString &path, const QString &forcedMode)
{
    QString mode = forcedMode;
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    if (mode.isEmpty()) {
        const QFileInfo file(path);
        const bool writable = file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
        const FileSystem fileSystem = FileSystemOf(file.absolutePath());
        // The current mode matters only where it may have to change back.
        const QString current = fileSystem == FileSystem::Network
                                    ? pragmaText(db, QStringLiteral("PRAGMA journal_mode"))
                                    : QString();
        mode = Chosen(fileSystem, writable, current);
    }
    if (!mode.isEmpty())
        query.exec(QStringLiteral("PRAGMA journal_mode = %1").arg(mode));
}

void JournalMode::CheckpointBeforeClose(QSqlDatabase &db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QSQLITE"))
        return;
    // Another connection still open on the file would otherwise keep the
    // last writes in the write-ahead file alone. Passive: it copies what no
    // reader still needs and waits for nobody.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

JournalMode::FileSystem JournalMode::FileSystemOfType(unsigned long statfsType)
{
    // f_type is a signed word on some machines: compare its low 32 bits.
    const unsigned long type = statfsType & 0xFFFFFFFFUL;
    for (unsigned long local : LocalTypes)
        if (type == local)
            return FileSystem::Local;
    for (unsigned long network : NetworkTypes)
        if (type == network)
            return FileSystem::Network;
    return FileSystem::Unknown;
}

JournalMode::FileSystem JournalMode::FileSystemOf(const QString &path)
{
    struct statfs info {};
    if (statfs(QFile::encodeName(path).constData(), &info) != 0)
        return FileSystem::Unknown;
    return FileSystemOfType(static_cast<unsigned long>(info.f_type));
}

QString JournalMode::Chosen(FileSystem fileSystem, bool writable, const QString &currentMode)
{
    // Write-ahead makes a -wal and a -shm file beside the register.
    if (!writable)
        return {};
    if (fileSystem == FileSystem::Local)
        return QStringLiteral("wal");
    // A file moved onto a network share in write-ahead mode goes back to
    // the rollback journal, the one safe there.
    if (fileSystem == FileSystem::Network &&
        currentMode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("delete");
    return {};
}

/*
 * Joins the paths of the program's local files to one base folder and creates the folders that
 * hold them. The base is the platform's generic data location or a folder given by the caller, and
 * each path is put together anew when asked for. On a new account CreateDataFolders comes before
 * any writing to these paths.
 */
#include "platform/LocalFiles.h"

#include "platform/ProgramError.h"

#include <QDir>
#include <QStandardPaths>

namespace {

constexpr auto kDataSubfolder = "/Brenvik/MRA";

void makeFolder(const QString &path, bool withParents)
{
    // The check comes first because mkdir reports failure for a folder that is already there.
    if (QDir(path).exists())
        return;
    const bool made = withParents ? QDir().mkpath(path) : QDir().mkdir(path);
    if (!made)
        throw ProgramError::With(ErrorNumber::FileAccessError,
                                 "unable to create the folder " + QDir::toNativeSeparators(path));
}

} // namespace

LocalFiles::LocalFiles()
    : m_base(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
{
}

LocalFiles::LocalFiles(const QString &baseFolder) : m_base(baseFolder) {}

QString LocalFiles::DataFolder() const { return m_base + kDataSubfolder; }
QString LocalFiles::ProjectListFile() const { return DataFolder() + "/Setup.cfg"; }
QString LocalFiles::TaskGridLayoutFile() const { return DataFolder() + "/TDBGrids.grx"; }
QString LocalFiles::MaintenanceGridLayoutFile() const { return DataFolder() + "/MaintGrid.grx"; }
QString LocalFiles::ReportsFile() const { return DataFolder() + "/MRAReports.xml"; }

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
    // Made parent first, since mkdir fails when the folder above is missing.
    makeFolder(base + "/Brenvik", false);
    makeFolder(base + kDataSubfolder, false);
}

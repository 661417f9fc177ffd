#include "LocalFiles.h"

#include <QStandardPaths>

LocalFiles::LocalFiles()
    : m_base(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
{
}

LocalFiles::LocalFiles(const QString &baseFolder) : m_base(baseFolder) {}

QString LocalFiles::DataFolder() const { return m_base + "/Brenvik/MRA"; }
QString LocalFiles::ProjectListFile() const { return DataFolder() + "/Setup.cfg"; }
QString LocalFiles::TaskGridLayoutFile() const { return DataFolder() + "/TDBGrids.grx"; }
QString LocalFiles::MaintenanceGridLayoutFile() const { return DataFolder() + "/MaintGrid.grx"; }
QString LocalFiles::ReportsFile() const { return DataFolder() + "/MRAReports.xml"; }

#pragma once

#include <QString>

// The paths of the program's local files: the per-user data folder and the
// files in it.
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

private:
    QString m_base;
};

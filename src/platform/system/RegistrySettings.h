#pragma once

// The per-user settings of the program: values of section "Settings" of the
// application "MarrowbyAdmin", read and written as texts.

#include <QString>

class RegistrySettings {
public:
    // The stored text of key, or defaultValue when the key is missing.
    QString Get(const QString &key, const QString &defaultValue = QString()) const;
    // Stores value under key. Where the disk has no room for the settings
    // file once more, nothing is written and ProgramError
    // ErrorNumber::DataFolderFull is raised: the file stays whole. A file or
    // folder that may not be written raises ErrorNumber::FileAccessError.
    void Save(const QString &key, const QString &value);
    // The file that holds the settings.
    static QString FileName();
    bool Contains(const QString &key) const;
    void Remove(const QString &key);
};

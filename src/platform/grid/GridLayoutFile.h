#pragma once

#include "platform/system/ProgramError.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// A grid layout file: named column layouts of one grid, one per project (the
// create-task grid's "TDBGrids.grx", the maintenance grid's file). Our own
// JSON form, rewritten whole and atomically:
//   {"layouts": [{"name": "...", "layout": {...}}, ...]}
class GridLayoutFile {
public:
    explicit GridLayoutFile(const QString &path);

    // The largest layout file read: layouts of a few grids for each project.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    QString Path() const { return m_path; }
    // Reads the file; a missing file is an empty collection. Throws
    // std::runtime_error for a file that cannot be read (no regular file, or
    // beyond its size or time limit) or is not a layout file.
    void Load();
    // Writes the collection in place of the file (atomically). Throws
    // std::runtime_error when it cannot be written.
    void Save() const;

    int Count() const { return static_cast<int>(m_layouts.size()); }
    // Entries counted from 0.
    QString Name(int index) const { return m_layouts.at(index).name; }
    QJsonObject Layout(int index) const { return m_layouts.at(index).layout; }
    // Index of the first layout of that name (exact); -1 when none has it.
    int IndexOf(const QString &name) const;
    void Remove(int index) { m_layouts.removeAt(index); }
    void Add(const QString &name, const QJsonObject &layout) { m_layouts.append({name, layout}); }

    // Replaces, in the file at path, the layouts named exactly like the
    // project (with removeDefault also the default "CTParcels") by
    // the given one, added last. Throws std::runtime_error, leaving the file as it was, when it
    // cannot be read or written.
    static void StoreProjectLayout(const QString &path, const QString &projectName, bool removeDefault,
                                   const QJsonObject &layout);

    // The grid's own error for a layout it could not take (read from the
    // file or applied): ErrorNumber::GridLayoutError with the failure's text.
    static ProgramError LayoutError(const std::exception &failure);

private:
    struct Entry {
        QString name;
        QJsonObject layout;
    };
    QString m_path;
    QList<Entry> m_layouts;
};

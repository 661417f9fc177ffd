/*
 * Keeps one grid's named column layouts as a list in memory and moves them to and from a JSON
 * file. Load replaces the list with the file's entries, callers then look up, remove and add, and
 * nothing reaches the disk until Save writes the whole list. StoreProjectLayout runs that cycle in
 * one call on an object of its own.
 */
#include "platform/grid/GridLayoutFile.h"

#include "platform/system/LocalFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

GridLayoutFile::GridLayoutFile(const QString &path) : m_path(path) {}

void GridLayoutFile::Load()
{
    // Emptied before the read, so a missing file or a failed read leaves no entries of an earlier
    // load.
    m_layouts.clear();
    QByteArray content;
    const LocalFiles::ReadFailure failure = LocalFiles::ReadRegularFile(m_path, MaxFileSize, content);
    if (failure == LocalFiles::ReadFailure::Missing)
        return;
    if (failure != LocalFiles::ReadFailure::None)
        throw std::runtime_error(("Unable to read the grid layout file " + m_path).toStdString());
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error(("The grid layout file " + m_path + " is damaged.").toStdString());
    // Without a "layouts" array the loop runs over nothing, and an entry lacking a name loads with
    // an empty one.
    for (const QJsonValue &v : doc.object().value("layouts").toArray()) {
        const QJsonObject entry = v.toObject();
        m_layouts.append({entry.value("name").toString(), entry.value("layout").toObject()});
    }
}

void GridLayoutFile::Save() const
{
    QJsonArray layouts;
    for (const Entry &e : m_layouts)
        layouts.append(QJsonObject{{"name", e.name}, {"layout", e.layout}});
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    switch (LocalFiles::WriteWholeFile(m_path, QJsonDocument(QJsonObject{{"layouts", layouts}}).toJson())) {
    case LocalFiles::WriteFailure::None:
        return;
    // A full disk gets its own error number; the other failure leaves the switch for the general
    // error below.
    case LocalFiles::WriteFailure::DiskFull:
        throw ProgramError(ErrorNumber::DataFolderFull);
    case LocalFiles::WriteFailure::Unwritable:
        break;
    }
    throw std::runtime_error(("Unable to write the grid layout file " + m_path).toStdString());
}

ProgramError GridLayoutFile::LayoutError(const std::exception &failure)
{
    return ProgramError(ErrorNumber::GridLayoutError, QString::fromStdString(failure.what()));
}

int GridLayoutFile::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_layouts.size(); ++i)
        if (m_layouts[i].name == name)
            return i;
    return -1;
}

void GridLayoutFile::StoreProjectLayout(const QString &path, const QString &projectName, bool removeDefault,
                                        const QJsonObject &layout)
{
    GridLayoutFile file(path);
    // A damaged or unreadable file throws here, before anything is written over it.
    file.Load();
    // Counted down because Remove shifts later entries: with matches at 1 and 2, removing 2 leaves
    // 1 in its place.
    for (int i = file.Count() - 1; i >= 0; --i) {
        const QString name = file.Name(i);
        // The name is matched exactly: projects "A" and "a" keep a layout each.
        if (name == projectName || (removeDefault && name == "CTParcels"))
            file.Remove(i);
    }
    file.Add(projectName, layout);
    file.Save();
}

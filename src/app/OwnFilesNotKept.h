#pragma once

// What the main window's close could not save of the program's own files
// (its settings and place, the project list, the grids' layouts), whatever
// kept it from being saved: a full disk, a file or folder this clerk may not
// write, a list the program cannot rewrite. The close goes on with its other
// steps and tells them all at its end in one box, in plain words, naming each
// file that was not kept and why; the files saved before stay as they were.

#include <QList>
#include <QString>

#include <exception>

class OwnFilesNotKept {
public:
    // The save of what (the clerk's words for it), held in file, failed
    // with error.
    void Note(const QString &what, const QString &file, const std::exception &error);
    bool IsEmpty() const { return m_items.isEmpty(); }
    // The box's text; empty when everything was kept.
    QString Text() const;

private:
    struct Item {
        QString what;
        QString file;
        QString why;
    };
    QList<Item> m_items;
};

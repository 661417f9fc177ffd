#pragma once

// A SQLite register whose save was cut short: its program stopped in the
// middle of it, so the file holds part of the save and the journal beside it
// what puts the file back as it was.

#include "FileConnection.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace CutShortSave {

// Leaves at path the register of the file source (at rest) as a kill in the
// middle of a save leaves it: the file with the save's first pages written
// and its -journal beside it. Rolled back, the register is source's again.
inline void Leave(const QString &source, const QString &path)
{
    const QString scratch = path + ".saving";
    QFile::remove(scratch);
    ASSERT_TRUE(QFile::copy(source, scratch));
    {
        FileConnection saving(scratch);
        // The save's pages reach the file before it ends.
        ASSERT_TRUE(saving.exec("PRAGMA cache_size = 1"));
        ASSERT_TRUE(saving.exec("BEGIN"));
        ASSERT_TRUE(saving.exec("CREATE TABLE \"SaveCutShort\" (\"A\" TEXT)"));
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(
                saving.exec(QString("INSERT INTO \"SaveCutShort\" VALUES ('%1')").arg(QString(400, 'x'))));
        ASSERT_TRUE(QFile::exists(scratch + "-journal"));
        ASSERT_TRUE(QFile::copy(scratch, path));
        ASSERT_TRUE(QFile::copy(scratch + "-journal", path + "-journal"));
        ASSERT_TRUE(saving.exec("ROLLBACK"));
    }
    ASSERT_TRUE(QFile::remove(scratch));
}

} // namespace CutShortSave

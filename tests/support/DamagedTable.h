#pragma once

// A SQLite register's file damaged under a program that holds it open.

#include "FileConnection.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Damages the table's first page in the register file as a failing disk
// would, and counts the change as another program's write does, so that a
// program holding the file reads it again.
inline void damageTable(const QString &path, const QString &table)
{
    int page = 0, pageSize = 0;
    {
        FileConnection own(path);
        page = own.text("SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'").toInt();
        pageSize = own.text("PRAGMA page_size").toInt();
    }
    ASSERT_GT(page, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
    file.write(QByteArray(64, '\x7f'));
    ASSERT_TRUE(file.seek(24));
    QByteArray counter = file.read(4);
    counter[3] = char(counter[3] + 1);
    ASSERT_TRUE(file.seek(24));
    file.write(counter);
}

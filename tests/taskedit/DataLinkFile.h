#pragma once

// A data-link file in a test's folder that holds one connection source.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline QString WriteDataLink(const QString &folder, const QString &fileName, const QString &connectionSource)
{
    const QString path = folder + '/' + fileName;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(("[oledb]\n" + connectionSource + "\n").toUtf8());
    return path;
}

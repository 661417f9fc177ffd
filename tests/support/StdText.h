#pragma once

// A QString for GoogleTest's messages and comparisons.

#include <QString>

#include <string>

inline std::string s(const QString &text)
{
    return text.toStdString();
}

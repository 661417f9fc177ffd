#pragma once

#include <QString>

// Fits the program's base-dialect SQL to the project's database.
class SqlDialect {
public:
};

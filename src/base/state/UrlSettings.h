#pragma once

#include <QString>

// The web-page settings of the Setup table: the address to open for the
// selected parcels and how several parcels are put into it.
struct UrlSettings {
    QString BaseURL;
    QString ParameterFormat;
    bool AllowMultiple = false;
    QString MultipleDelimiter;
};

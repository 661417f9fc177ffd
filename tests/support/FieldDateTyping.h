#pragma once

// What a clerk types into a date field with a form of its own (the sample's
// Active Date, "MM/dd/yyyy") in each locale, and what every input of that
// field makes of it: the date in the field's order, its year in four digits
// or two, or a refusal by the field's name (an invalid date); never the
// locale's order where that is another. The maintenance views and the
// create-task grid's cell read alike.

#include <QDate>

namespace FieldDateTyping {

struct Typed {
    const char *keys;
    QDate date; // invalid: refused
};

inline constexpr const char *Locales[] = {"C", "de_DE", "fr_FR", "en_GB"};

inline const Typed ActiveDate[] = {
    {"7/8/2022", QDate(2022, 7, 8)},
    {"7/8/22", QDate(2022, 7, 8)},
    {"03/04/25", QDate(2025, 3, 4)},
    {"2/29/24", QDate(2024, 2, 29)},
    {"2024-02-28", QDate(2024, 2, 28)},
    {"2/29/25", QDate()},
    {"14/02/2023", QDate()},
    {"14.02.23", QDate()},
};

inline const char *const Refusal = "Active Date must be a date in the form MM/dd/yyyy.";

} // namespace FieldDateTyping

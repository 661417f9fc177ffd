#pragma once

// The plan text of the plan dialog, sent to the map listener after
// "CREATEPLAN|": name, description, surveyor's name, survey date and legal
// date joined by "|", the three texts trimmed, a date in the system's short
// form or empty, and every apostrophe of the whole text doubled.
//
// "|" separates the protocol's fields, so no field may hold one: the dialog
// refuses it as it is typed.

#include <QDate>
#include <QString>

class CreatePlanText {
public:
    static constexpr QChar FieldSeparator = QLatin1Char('|');

    static QString Build(const QString &name, const QString &description, const QString &surveyorName,
                         const QDate &surveyDate, const QDate &legalDate);
    // The date in the system's short form; empty for no date.
    static QString DateText(const QDate &date);
    // The text without field separators; position becomes the same place in
    // the shortened text.
    static QString WithoutSeparators(const QString &text, int &position);
};

#pragma once

// The texts of the plan dialog, sent to the map listener with "CREATEPLAN"
// (MapLinkMessage::CreatePlan): a date in the window's short form (RegionalDate) or empty.
//
// "|" separates the protocol's fields, so no field may hold one: the dialog
// refuses it as it is typed.

#include <QDate>
#include <QString>

class CreatePlanText {
public:
    static constexpr QChar FieldSeparator = QLatin1Char('|');

    // The date in the window's short form; empty for no date.
    static QString DateText(const QDate &date);
    // The text without field separators; position becomes the same place in
    // the shortened text.
    static QString WithoutSeparators(const QString &text, int &position);
};

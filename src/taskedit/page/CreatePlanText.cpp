/*
 * Prepares the plan dialog's texts so that a date or typed text fits a protocol field.
 */
#include "taskedit/page/CreatePlanText.h"

#include "platform/system/RegionalDate.h"

QString CreatePlanText::DateText(const QDate &date)
{
    return date.isValid() ? RegionalDate::Text(date) : QString();
}

// A separator at position itself does not move it: "a|b|c" with position 3 becomes "abc" with
// position 2.
QString CreatePlanText::WithoutSeparators(const QString &text, int &position)
{
    QString kept;
    kept.reserve(text.size());
    int removedBefore = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == FieldSeparator) {
            if (i < position)
                ++removedBefore;
            continue;
        }
        kept += text.at(i);
    }
    position -= removedBefore;
    return kept;
}

#include "maintenance/ShownValueReader.h"

#include "base/text/NumberText.h"
#include "platform/fields/DateText.h"

bool ShownValueReader::ParseNumber(const QString &text, QString &plain)
{
    // The program's own form, the one every number field shows: the point
    // is the decimal separator, and no text with a thousands separator is
    // read, so that "1,250" typed in a locale of decimal commas is refused
    // in place of being taken as 1250.
    return NumberText::ReadPlainNumber(text, plain);
}

QDateTime ShownValueReader::ParseDate(const QString &text, const QString &fieldFormat, bool &hasTime)
{
    // The program's one reading of a date; a field without a form of its
    // own reads the window's form first, then ISO.
    return DateText::ReadForField(text, fieldFormat, &hasTime);
}

/*
 * Reads a row's date text and formats it as a date without time, passing unreadable text through
 * unchanged.
 */
#include "taskedit/dialogs/CtAttachmentList.h"

#include "platform/fields/DateText.h"
#include "platform/system/RegionalDate.h"

QDateTime CtAttachmentList::DateAttached(const QString &text)
{
    return DateText::ReadShown(text);
}

QString CtAttachmentList::ShownDate(const QString &text)
{
    const QDateTime when = DateAttached(text);
    return when.isValid() ? RegionalDate::Text(when.date()) : text;
}

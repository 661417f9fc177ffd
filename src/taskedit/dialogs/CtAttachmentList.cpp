#include "taskedit/dialogs/CtAttachmentList.h"

QDateTime CtAttachmentList::DateAttached(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"MM/dd/yyyy", "M/d/yyyy", "MM/dd/yyyy HH:mm:ss", "M/d/yyyy h:mm:ss AP"}) {
        const QDateTime when = QDateTime::fromString(t, QString::fromLatin1(format));
        if (when.isValid())
            return when;
    }
    QDateTime when = QDateTime::fromString(t, Qt::ISODate);
    if (!when.isValid())
        when = QDateTime::fromString(t, "yyyy-MM-dd HH:mm:ss");
    return when;
}

#pragma once

// The attachments the task on the create-task page will get: rows of name,
// date attached (text), attachment type id, file path and the id of the
// stored row (empty for one added on the page), and whether they were
// edited since they were loaded. The task commit writes them.

#include <QDateTime>
#include <QList>
#include <QString>

class CtAttachmentList {
public:
    struct Row {
        QString name;
        QString date;
        QString typeId;
        QString path;
        QString id;
    };

    const QList<Row> &Rows() const { return m_rows; }
    void SetRows(const QList<Row> &rows) { m_rows = rows; }
    bool Dirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    // A row's date text as a date and time: as the editor shows it (the
    // window's date form) or a stored date as the database gives it;
    // invalid when it is neither.
    static QDateTime DateAttached(const QString &text);
    // The date of a row's date text as the editor shows it (the window's
    // date form, no time of day); a text that names no date as it is.
    static QString ShownDate(const QString &text);
    // "Number of Attachments: (n)".
    QString CountCaption() const { return "Number of Attachments: (" + QString::number(m_rows.size()) + ")"; }

private:
    QList<Row> m_rows;
    bool m_dirty = false;
};

#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportPage.h"

#include <QList>
#include <QString>

class QPainter;
class QRectF;

// Turns a laid-out page into what each output shows of it: painted on a
// device, as HTML or as text. It holds copies of the little it needs of the
// report (its name, its columns, how many pages it has), so a writer can go
// on painting on another thread after the report that made it is gone.
class ReportPageWriter {
public:
    ReportPageWriter() = default;
    ReportPageWriter(QString reportName, QList<ReportItem> columns, int pageCount)
        : m_name(std::move(reportName)), m_columns(std::move(columns)), m_pageCount(pageCount)
    {
    }

    const QString &Name() const { return m_name; }
    int PageCount() const { return m_pageCount; }

    // Paints the page (index from 0) into the area, in the painter's device units.
    void Paint(QPainter &painter, const QRectF &area, int page, const ReportPage &laidOut) const;
    // The page as HTML: a block of its own, to go between Head() and Tail().
    QString Html(int page, const ReportPage &laidOut) const;
    QString HtmlHead() const;
    static QString HtmlTail();
    // The page as lines of text ended by CRLF (the last one without).
    QString Text(int page, const ReportPage &laidOut) const;

private:
    QString m_name;
    QList<ReportItem> m_columns;
    int m_pageCount = 0;
};

/*
 * Shows a report's pages in one scrolling column, each scaled to the view's width. Where a page
 * lies follows from the viewport's width, the page layout and the vertical scroll bar's value.
 * Refreshing, scrolling and resizing ask the engine to keep the pages in sight; painting draws the
 * pages it has kept and leaves a blank sheet, with a later request, for the others. An error from
 * the engine stops these requests until the next Refresh.
 */
#include "platform/report/ReportPageView.h"

#include "platform/report/ReportEngine.h"

#include <QPageSize>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Gap = 12; // pixels around and between the pages

} // namespace

ReportPageView::ReportPageView(QWidget *parent)
    : QAbstractScrollArea(parent), m_layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                            QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void ReportPageView::SetEngine(const ReportEngine *engine)
{
    m_engine = engine;
    Refresh();
}

void ReportPageView::SetPageLayout(const QPageLayout &layout)
{
    m_layout = layout;
    Refresh();
}

void ReportPageView::Refresh()
{
    // Cleared before the scroll bar is touched: a change of its value comes back through
    // scrollContentsBy, which would ask for no pages with the old failure still set.
    m_failed = false;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    // A bar already at 0 reports no change, so the pages are asked for here as well.
    keepVisiblePages();
    viewport()->update();
}

int ReportPageView::pageCount() const
{
    return m_engine ? m_engine->PageCount() : 0;
}

QSizeF ReportPageView::pageSize() const
{
    const QSizeF paper = m_layout.fullRect(QPageLayout::Point).size();
    // A Letter sheet is 612 by 792 points: in a viewport 624 pixels wide it becomes 600 wide and
    // about 776 high. The lower bounds keep a page width in a very narrow view and prevent a
    // division by zero.
    const qreal width = std::max<qreal>(viewport()->width() - 2 * Gap, 50);
    return {width, width * paper.height() / std::max<qreal>(paper.width(), 1)};
}

int ReportPageView::WidthForRealSize() const
{
    const qreal paper = m_layout.fullRect(QPageLayout::Point).width() * logicalDpiX() / 72.0;
    return int(std::ceil(paper)) + 2 * Gap + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

qreal ReportPageView::pageTop(int page) const
{
    return Gap + page * (pageSize().height() + Gap);
}

int ReportPageView::FirstVisiblePage() const
{
    if (pageCount() == 0)
        return -1;
    const qreal step = pageSize().height() + Gap;
    // The gap under a page counts as part of it. With a step of 788, a value of 0 gives -1, raised
    // to 0, and a value of 800 gives page 1. The clamp needs at least one page, hence the return
    // above.
    return std::clamp(static_cast<int>(std::floor((verticalScrollBar()->value() - Gap) / step)), 0,
                      pageCount() - 1);
}

int ReportPageView::LastVisiblePage() const
{
    if (pageCount() == 0)
        return -1;
    const qreal step = pageSize().height() + Gap;
    const qreal bottom = verticalScrollBar()->value() + viewport()->height();
    return std::clamp(static_cast<int>(std::floor((bottom - Gap) / step)), 0, pageCount() - 1);
}

void ReportPageView::updateScrollBars()
{
    const qreal total = pageCount() * (pageSize().height() + Gap) + Gap;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, static_cast<int>(std::ceil(total)) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(20);
}

void ReportPageView::keepVisiblePages()
{
    if (!m_engine || m_failed || pageCount() == 0)
        return;
    try {
        m_engine->KeepPages(FirstVisiblePage(), LastVisiblePage());
    } catch (const std::exception &e) {
        // Set before the handler runs, so a handler that lets the view scroll or repaint, as a
        // message box does, starts no second request.
        m_failed = true;
        if (m_onError)
            m_onError(e);
    }
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    keepVisiblePages();
}

void ReportPageView::scrollContentsBy(int, int)
{
    keepVisiblePages();
    viewport()->update();
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    m_painted = 0;
    if (!m_engine || pageCount() == 0)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF size = pageSize();
    // The page is laid out at its real size on this screen, then scaled to
    // the view's width.
    const qreal dpi = viewport()->logicalDpiX();
    const QRectF paper = m_layout.fullRect(QPageLayout::Point);
    const QRectF paint = m_layout.paintRect(QPageLayout::Point);
    const qreal toPixels = dpi / 72.0;
    const qreal scale = size.width() / (paper.width() * toPixels);
    const QRectF area(paint.left() * toPixels, paint.top() * toPixels, paint.width() * toPixels,
                      paint.height() * toPixels);
    bool missing = false;
    for (int page = FirstVisiblePage(); page >= 0 && page <= LastVisiblePage(); ++page) {
        const QRectF sheet(Gap, pageTop(page) - verticalScrollBar()->value(), size.width(), size.height());
        painter.fillRect(sheet.translated(3, 3), palette().shadow());
        painter.fillRect(sheet, Qt::white);
        painter.setPen(palette().dark().color());
        painter.drawRect(sheet);
        if (!m_engine->IsPageKept(page)) {
            missing = true; // asked for after this paint: painting reads no rows
            continue;
        }
        painter.save();
        painter.translate(sheet.topLeft());
        painter.scale(scale, scale);
        painter.setPen(Qt::black);
        m_engine->PaintPage(painter, area, page);
        painter.restore();
        ++m_painted;
    }
    // The zero timer fires back in the event loop, and not at all if the view is destroyed first.
    // Without the m_failed test, a failed view would go on painting and setting timers without
    // end, since its missing pages are no longer asked for.
    if (missing && !m_failed)
        QTimer::singleShot(0, this, [this] {
            keepVisiblePages();
            viewport()->update();
        });
}

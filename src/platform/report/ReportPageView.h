#pragma once

#include <QAbstractScrollArea>
#include <QPageLayout>

#include <exception>
#include <functional>

class ReportEngine;

// The report preview: the pages one below the other, each as wide as the
// view. Only the pages in sight are laid out and painted; the engine is
// asked for them when the view scrolls or changes size, never while it
// paints, so painting reads no rows.
class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);

    // The engine whose pages are shown; not owned.
    void SetEngine(const ReportEngine *engine);
    // The paper and margins the pages are drawn on.
    void SetPageLayout(const QPageLayout &layout);
    const QPageLayout &PageLayout() const { return m_layout; }
    // Called once with an error the engine threw while laying pages out;
    // after it the view asks for no more pages.
    void SetErrorHandler(std::function<void(const std::exception &)> handler)
    {
        m_onError = std::move(handler);
    }

    // Shows the engine's pages again from the first (after a render).
    void Refresh();
    // The pages in sight, first and last (-1 when none).
    int FirstVisiblePage() const;
    int LastVisiblePage() const;
    // The width at which the view shows a page at its real size on this
    // screen, a scroll bar beside it.
    int WidthForRealSize() const;
    // How many pages the last paint drew.
    int PaintedPages() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int pageCount() const;
    QSizeF pageSize() const; // one page on screen, in pixels
    qreal pageTop(int page) const;
    void updateScrollBars();
    void keepVisiblePages();

    const ReportEngine *m_engine = nullptr;
    QPageLayout m_layout;
    std::function<void(const std::exception &)> m_onError;
    bool m_failed = false;
    int m_painted = 0;
};

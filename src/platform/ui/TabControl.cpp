/*
 * Extends the Qt tab widget with keys and with changes that disturb the layout as little as
 * possible. Keys are stored as the tab bar's own tab data, so they travel with their tabs. A new
 * caption goes straight to the tab bar, and event() answers the layout request that may follow by
 * placing the strip alone if the page area stays put. Mouse buttons on the strip are seen through
 * an event filter and sent on as signals.
 */
#include "platform/ui/TabControl.h"

#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>

namespace {

int buttonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    // Other buttons give 0, but their presses and releases are still signalled.
    default:
        return 0;
    }
}

} // namespace

TabControl::TabControl(QWidget *parent) : QTabWidget(parent)
{
    tabBar()->installEventFilter(this);
    // The base class's own page stack, kept so that its place can be compared later; if it is not
    // found, layOutTabStripOnly() always declines.
    m_pages = findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void TabControl::SetTabCaption(int index, const QString &caption)
{
    if (index < 0 || index >= count() || tabText(index) == caption)
        return;
    // QTabWidget::setTabText lays out and repaints the whole control; the
    // tab strip's own asks for a new layout only when its size changes.
    tabBar()->setTabText(index, caption);
}

void TabControl::SetTabVisible(int index, bool visible)
{
    if (index >= 0 && index < count() && isTabVisible(index) != visible)
        setTabVisible(index, visible);
}

void TabControl::SetTabEnabled(int index, bool enabled)
{
    if (index >= 0 && index < count() && isTabEnabled(index) != enabled)
        setTabEnabled(index, enabled);
}

void TabControl::ReserveCaption(int index, const QString &widest)
{
    if (index < 0 || index >= count())
        return;
    // The wide caption is on the tab only while the width is measured. The base class's hint is
    // asked by name, because the override would mix in the earlier reservation; a new call thus
    // replaces the old width, even with a smaller one.
    const QString caption = tabText(index);
    tabBar()->setTabText(index, widest);
    m_reservedWidth = QTabWidget::minimumSizeHint().width();
    tabBar()->setTabText(index, caption);
    updateGeometry();
}

QSize TabControl::minimumSizeHint() const
{
    QSize hint = QTabWidget::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), m_reservedWidth));
    return hint;
}

bool TabControl::layOutTabStripOnly()
{
    if (!isVisible() || !m_pages || cornerWidget(Qt::TopLeftCorner) || cornerWidget(Qt::TopRightCorner) ||
        cornerWidget(Qt::BottomLeftCorner) || cornerWidget(Qt::BottomRightCorner))
        return false;
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    // If the strip became taller, for example, the contents would have to move, and the whole
    // control needs its layout.
    if (style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this) != m_pages->geometry())
        return false;
    tabBar()->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this));
    // The strip's new size may change this control's size hint, so the layout around it must still
    // be told.
    updateGeometry();
    return true;
}

bool TabControl::event(QEvent *event)
{
    // Returning here keeps the base class from its full layout.
    if (event->type() == QEvent::LayoutRequest && layOutTabStripOnly())
        return true;
    return QTabWidget::event(event);
}

int TabControl::AddPage(QWidget *page, const QString &key, const QString &caption)
{
    const int index = addTab(page, caption);
    SetTabKey(index, key);
    return index;
}

QString TabControl::TabKey(int index) const
{
    return tabBar()->tabData(index).toString();
}

void TabControl::SetTabKey(int index, const QString &key)
{
    tabBar()->setTabData(index, key);
}

int TabControl::IndexOfKey(const QString &key) const
{
    // Hidden tabs are searched too, and of two equal keys the lower index wins.
    for (int i = 0; i < count(); ++i)
        if (TabKey(i) == key)
            return i;
    return -1;
}

int TabControl::TabOfWindow(const QWidget *widget) const
{
    // Climbs from the widget through its parents until one is a page; a null widget gives -1.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const int index = indexOf(const_cast<QWidget *>(w));
        if (index >= 0)
            return index;
    }
    return -1;
}

int TabControl::TabAtPoint(const QPoint &pos) const
{
    return tabBar()->tabAt(tabBar()->mapFrom(this, pos));
}

bool TabControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabBar() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto *me = static_cast<QMouseEvent *>(event);
        // Mapped from the tab bar to this control, so a slot can pass the point to TabAtPoint().
        const QPoint pos = tabBar()->mapTo(this, me->position().toPoint());
        if (event->type() == QEvent::MouseButtonPress)
            emit TabMouseDown(buttonNumber(me->button()), pos);
        else
            emit TabMouseUp(buttonNumber(me->button()), pos);
    }
    // The filter runs before the tab bar handles the event, so during TabMouseDown the current tab
    // is still the one from before the click.
    return QTabWidget::eventFilter(watched, event);
}

#pragma once

#include <QTabWidget>

// A tab control whose pages carry keys, can be hidden one by one and tell which
// page holds a given child widget. Keys are compared exactly, letter case
// included.
class TabControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget *parent = nullptr);

    // Appends a page with its key and caption; returns its index.
    int AddPage(QWidget *page, const QString &key, const QString &caption);

    int NumTabs() const { return count(); }
    QString TabKey(int index) const;
    void SetTabKey(int index, const QString &key);
    // Index of the page with the key; -1 when none has it.
    int IndexOfKey(const QString &key) const;
    QString TabCaption(int index) const { return tabText(index); }
    // A new caption moves only the tab strip: the pages keep their place and
    // are not painted again. Setting what a tab already has changes nothing.
    void SetTabCaption(int index, const QString &caption);
    bool TabVisible(int index) const { return isTabVisible(index); }
    void SetTabVisible(int index, bool visible);
    bool TabEnabled(int index) const { return isTabEnabled(index); }
    void SetTabEnabled(int index, bool enabled);
    int CurrTab() const { return currentIndex(); }
    void SetCurrTab(int index) { setCurrentIndex(index); }
    // Index of the page that holds the widget (or is it); -1 when none does.
    int TabOfWindow(const QWidget *widget) const;
    // Index of the page whose tab lies under the point (in this control's
    // coordinates); -1 when none does.
    int TabAtPoint(const QPoint &pos) const;
    // The control is never narrower than it would need with that caption on
    // the tab (measured with its font now): a caption that changes within
    // it (a count) leaves the control's width and the layout around it as
    // they are.
    void ReserveCaption(int index, const QString &widest);

    QSize minimumSizeHint() const override;

signals:
    // A mouse button was pressed or released over the tab strip (1 left, 2 right).
    void TabMouseDown(int button, const QPoint &pos);
    void TabMouseUp(int button, const QPoint &pos);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Lays out the tab strip alone when its new size leaves the page area
    // where it is; false when the whole control must be laid out again.
    bool layOutTabStripOnly();

    QWidget *m_pages = nullptr;
    // The least width with the caption kept room for.
    int m_reservedWidth = 0;
};

/*
 * Builds the plug-in page's controls in code and turns their signals into numbered page events.
 * The constructor lays out the log above a row of buttons and range boxes and connects each button
 * and the list to the Raise callback, which gets the event number and the page's index. An event
 * filter on the enclosing widget refits the log's first column on every resize. What an event does
 * is left to the callback.
 */
#include "outside/SwapTablePage.h"

#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A control of the page's row, at its width in twips or its text's width,
// whichever is wider.
template <typename T> T *named(T *widget, const char *name, int widthTwips = 0)
{
    widget->setObjectName(QLatin1String(name));
    // A width of 0 leaves the size to the layout. Only push buttons are widened to their text; the
    // other controls keep the width given.
    if (widthTwips) {
        widget->setFixedWidth(Twips::ToPixelsX(widthTwips));
        if (qobject_cast<QPushButton *>(widget))
            TextFit::WidenFixed(*widget);
    }
    return widget;
}

} // namespace

// The page is the QObject parent, so this object and the controls go when the page is deleted, and
// the pointers handed out are valid only until then.
SwapTablePage::SwapTablePage(QWidget *page, int index, Raise raise) : QObject(page), m_index(index)
{
    // A layout of another kind gives null here; the enclosing widget is then a child of the page
    // but in no layout.
    auto *outer = page->layout() ? qobject_cast<QVBoxLayout *>(page->layout()) : new QVBoxLayout(page);
    m_elastic = named(new QWidget(page), "elastPlugIn");
    if (outer)
        outer->addWidget(m_elastic, 1);
    auto *column = new QVBoxLayout(m_elastic);
    column->setContentsMargins(0, 0, 0, 0);
    m_log = named(new QTreeWidget(m_elastic), "lvwPlugIn");
    m_log->setColumnCount(2);
    m_log->setHeaderHidden(true);
    m_log->setRootIsDecorated(false);
    m_log->setUniformRowHeights(true);
    // A stretching last section would give the spare width to the status column, whose width the
    // first column's is worked out from.
    m_log->header()->setStretchLastSection(false);
    m_log->setColumnWidth(1, Twips::ToPixelsX(1065));
    column->addWidget(m_log, 1);

    auto *row = new QHBoxLayout;
    m_info = named(new QPushButton(QStringLiteral("Get Plug-in Info"), m_elastic), "cmdPlugInInfo", 1425);
    m_rangeType = named(new QComboBox(m_elastic), "cboPlugInRangeType", 1965);
    m_low = named(new QLineEdit(m_elastic), "tdbmPlugInRangeLow", 1170);
    m_high = named(new QLineEdit(m_elastic), "tdbmPlugInRangeHigh", 1170);
    m_startIO = named(new QPushButton(QStringLiteral("Start Export"), m_elastic), "cmdPlugInStartIO", 1290);
    m_toggleIO = named(new QPushButton(QStringLiteral("^"), m_elastic), "cmdPlugInToggleIO", 165 + 150);
    m_save = named(new QPushButton(QStringLiteral("Save Log..."), m_elastic), "cmdPlugInSave", 1290);
    m_clear = named(new QPushButton(QStringLiteral("Clear Log"), m_elastic), "cmdPlugInClear", 1290);
    row->addWidget(m_info);
    row->addStretch(1);
    for (QWidget *w :
         {static_cast<QWidget *>(m_rangeType), static_cast<QWidget *>(m_low), static_cast<QWidget *>(m_high),
          static_cast<QWidget *>(m_startIO), static_cast<QWidget *>(m_toggleIO)})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(m_save);
    row->addWidget(m_clear);
    column->addLayout(row);

    // Each connection holds its own copy of the callback, and naming this as context ends the
    // connection with this object.
    auto connectClick = [this, raise](QPushButton *button, int event) {
        QObject::connect(button, &QPushButton::clicked, this,
                         [this, raise, event] { raise(event, m_index); });
    };
    connectClick(m_clear, ClearBtnClick);
    connectClick(m_info, InfoBtnClick);
    connectClick(m_save, SaveBtnClick);
    connectClick(m_startIO, StartIOBtnClick);
    connectClick(m_toggleIO, ToggleIOBtnClick);
    QObject::connect(m_rangeType, &QComboBox::currentIndexChanged, this, [this, raise](int current) {
        // The index is -1 when the list is emptied or its selection cleared, which is no choice of
        // a range type.
        if (current >= 0)
            raise(RangeTypeCboClick, m_index);
    });
    // The enclosing widget is a plain QWidget, so its resizes can be seen only through a filter.
    m_elastic->installEventFilter(this);
}

void SwapTablePage::FitRangeToPin(int pinLength)
{
    for (QLineEdit *box : {m_low, m_high}) {
        // The boxes only grow: a short parcel number leaves them at the width they have.
        const int wanted = TextFit::DigitsWidth(*box, pinLength);
        if (wanted > box->width())
            box->setFixedWidth(wanted);
    }
}

int SwapTablePage::FirstColumnTwips(double pageTwips, double statusTwips)
{
    // A page of 9000 twips with a status column of 1065 gives 7875; one of 3000 would give 1875
    // and gets 2610 instead.
    const long w = std::lround(pageTwips - statusTwips - 60);
    return w > 2610 ? int(w) : 2610;
}

void SwapTablePage::ResizePlugInChildren()
{
    const int twips =
        FirstColumnTwips(Twips::FromPixelsX(m_elastic->width()), Twips::FromPixelsX(m_log->columnWidth(1)));
    m_log->setColumnWidth(0, Twips::ToPixelsX(twips));
}

bool SwapTablePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_elastic && event->type() == QEvent::Resize)
        ResizePlugInChildren();
    // The base filter returns false, so the widget still handles its own resize.
    return QObject::eventFilter(watched, event);
}

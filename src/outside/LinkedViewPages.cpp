/*
 * Builds the tab pages of the linked views and later refreshes the views that are not in front.
 * SetupLinkedViewTabs walks the settings entries, opens each view's connection, gives it controls
 * from makeControls and, once label, grid and key are set, loads it and appends it to tabObjects
 * in the program state. RefreshInActiveLinkedViews finds the views again through that shared list.
 * Both report a std::exception themselves instead of passing it on.
 */
#include "outside/LinkedViewPages.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "outside/CaptionBar.h"
#include "outside/LinkedView.h"
#include "outside/LinkedViewSettings.h"
#include "platform/grid/ColumnFit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WaitCursor.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char *const kIndex = "ControlIndex";
const QString kBaseKey = QStringLiteral("LinkedViewTab0");
const QString kBaseCaption = QStringLiteral("Base Linked View Tab");

} // namespace

LinkedViewPages::LinkedViewPages(ProgramState &state, TabControl *tabs, QWidget *parentForm,
                                 std::function<long()> currentParcelId)
    : m_state(state), m_tabs(tabs), m_parentForm(parentForm), m_currentParcelId(std::move(currentParcelId))
{
}

int LinkedViewPages::nextControlIndex() const
{
    // With containers numbered 0 and 4 the result is 5. With none it is 1, so 0 stays with the
    // base page.
    int highest = 0;
    for (const QWidget *w : m_tabs->findChildren<QWidget *>(QStringLiteral("elastView")))
        highest = qMax(highest, w->property(kIndex).toInt());
    return highest + 1;
}

LinkedViewPages::Controls LinkedViewPages::makeControls(QWidget *page, int n)
{
    Controls c;
    // A widget holds one layout at a time, so the old one is emptied and deleted before the new
    // one is made. takeAt gives up the item, which is why it is deleted here together with its
    // widget; for a spacer widget() is null and that delete does nothing.
    if (QLayout *old = page->layout()) {
        while (QLayoutItem *item = old->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        delete old;
    }
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    c.container = new QWidget(page);
    c.container->setObjectName(QStringLiteral("elastView"));
    auto *layout = new QVBoxLayout(c.container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    c.grid = new QTableView(c.container);
    c.grid->setObjectName(QStringLiteral("grdView"));
    c.caption = new CaptionBar(c.grid, c.container);
    c.caption->setObjectName(QStringLiteral("lblViewCaption"));
    c.grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    c.grid->verticalHeader()->setDefaultSectionSize(20);
    ColumnFit::Attach(*c.grid);
    c.label = new QLabel(QStringLiteral("No Records Selected"), c.container);
    c.label->setObjectName(QStringLiteral("lblView"));
    c.label->setAlignment(Qt::AlignCenter);
    c.label->setWordWrap(true);
    c.label->setAttribute(Qt::WA_TranslucentBackground);
    QFont bold = c.label->font();
    bold.setBold(true);
    c.label->setFont(bold);
    layout->addWidget(c.caption);
    // Grid and label have the same stretch, so when one is hidden the other fills the room below
    // the caption.
    layout->addWidget(c.grid, 1);
    layout->addWidget(c.label, 1);
    pageLayout->addWidget(c.container);
    // The number on the container is the one nextControlIndex reads.
    for (QObject *o : {static_cast<QObject *>(c.container), static_cast<QObject *>(c.grid),
                       static_cast<QObject *>(c.label)})
        o->setProperty(kIndex, n);
    return c;
}

void LinkedViewPages::SetupLinkedViewTabs()
{
    try {
        // Without the base page nothing is set up, even when entries exist.
        const int p = m_tabs->IndexOfKey(kBaseKey);
        if (p < 0)
            return;
        const QIcon picture = ImageList::Icon(QStringLiteral("odbclink"));
        m_tabs->setTabIcon(p, picture);
        const int entries = LinkedViewSettings::Count(m_state);
        if (entries == 0) {
            m_tabs->removeTab(p);
            return;
        }
        // The lists are split once and the control indexes counted on, so
        // that many views cost each their own work only.
        const LinkedViewSettings::Lists lists(m_state);
        int nextIndex = 0;
        for (int i = 0; i < entries; ++i) {
            auto view = std::make_shared<LinkedView>(m_state, m_tabs, m_currentParcelId);
            view->setParentForm(m_parentForm);
            // Settings that throw, for example when a paired list is too short, end the whole
            // loop: views already appended stay, and later entries are not tried.
            view->Apply(LinkedViewSettings::ForEntry(lists, i));
            view->setActive(true);
            // An entry that does not open is dropped before it has a page or controls, and the
            // view goes with its last shared pointer.
            if (!view->OpenConnection())
                continue;
            Controls c;
            int n = 0;
            const QString key = QStringLiteral("LinkedViewTab") + QString::number(i);
            if (i == 0) {
                c = makeControls(m_tabs->widget(p), 0);
                m_tabs->SetTabCaption(p, view->Caption());
            } else {
                // Zero means not searched yet, as nextControlIndex gives at least 1. When just
                // index 0 is in use, entries 1 and 2 get the indexes 1 and 2.
                if (nextIndex == 0)
                    nextIndex = nextControlIndex();
                n = nextIndex++;
                auto *content = new QWidget(m_tabs);
                content->setObjectName(key);
                c = makeControls(content, n);
                // Position p + i can lie past the end when an earlier entry did not open. Qt then
                // appends the page, so the key is set at the position returned.
                const int page = m_tabs->insertTab(p + i, content, picture, view->Caption());
                m_tabs->SetTabKey(page, key);
            }
            c.caption->setText(view->Caption());
            view->setControlIndex(n);
            view->setLabel(c.label);
            view->setGrid(c.grid);
            // The page is told by its key: an entry before it that did not
            // open, the base page's removal and the swap-table page's all
            // move it.
            view->setTabKey(key);
            // The view enters tabObjects after this call, so one whose loading throws is not
            // listed.
            view->RefreshDatasource();
            m_state.tabObjects.append(view);
        }
        // When the first entry did not open, the base page never received a view's caption. It is
        // found by its design caption and removed, and the search stops there because removal
        // shifts the pages behind it.
        for (int page = 0; page < m_tabs->NumTabs(); ++page) {
            if (m_tabs->TabCaption(page) != kBaseCaption)
                continue;
            m_tabs->removeTab(page);
            break;
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.SetupLinkedViewTabs"),
                              {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the linked views")});
    }
}

void LinkedViewPages::RefreshInActiveLinkedViews(int activeIndex)
{
    WaitCursor busy;
    try {
        for (const auto &object : m_state.tabObjects) {
            // tabObjects also holds objects of other kinds, such as the vendor plug-ins; the cast
            // gives null for them.
            auto *view = dynamic_cast<clsLinkedView *>(object.get());
            if (!view || view->TabIndex() == activeIndex)
                continue;
            // Both results are dropped; the call is made for what it does to the view.
            long count = 0;
            QString key;
            view->GetRecordCount(count, key);
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmStart.RefreshInActiveLinkedViews"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the linked views' records")});
    }
}

#include "platform/grid/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kLongestValueChars = 32;

} // namespace

ColumnFit::ColumnFit(QTableView &view) : QObject(&view), m_view(view)
{
    setObjectName(QStringLiteral("ColumnFit"));
    view.viewport()->installEventFilter(this);
}

void ColumnFit::Attach(QTableView &view)
{
    if (!view.findChild<ColumnFit *>(QStringLiteral("ColumnFit"), Qt::FindDirectChildrenOnly))
        new ColumnFit(view);
}

bool ColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    // A grid is handed its model after it is made: the first painting with a
    // new model starts watching it.
    // A grid filled while hidden is fitted when it is painted next.
    if (event->type() == QEvent::Paint && watched == m_view.viewport()) {
        watchHeader();
        if (m_view.model() != m_model || m_stale) {
            if (m_view.model() != m_model)
                watch(m_view.model());
            m_stale = false;
            schedule();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ColumnFit::watchHeader()
{
    // A grid may be given another header after it is made.
    QHeaderView *header = m_view.horizontalHeader();
    if (header == m_header)
        return;
    if (m_header)
        disconnect(m_header, nullptr, this, nullptr);
    m_header = header;
    if (!header)
        return;
    // A column shown again opens at the width it had when it was hidden,
    // which may be a heading's alone.
    connect(header, &QHeaderView::sectionResized, this, [this](int, int oldSize, int newSize) {
        if (oldSize == 0 && newSize > 0)
            schedule();
    });
}

void ColumnFit::watch(QAbstractItemModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnFit::schedule);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFit::schedule);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFit::schedule);
    connect(model, &QAbstractItemModel::columnsInserted, this, &ColumnFit::schedule);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFit::schedule);
}

void ColumnFit::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            Fit();
        },
        Qt::QueuedConnection);
}

void ColumnFit::Fit()
{
    QAbstractItemModel *model = m_view.model();
    QHeaderView *header = m_view.horizontalHeader();
    if (!model || !header)
        return;
    // Only the rows in view are measured, and a hidden grid has none.
    if (!m_view.isVisible()) {
        m_stale = true;
        return;
    }
    const QFontMetrics fm = header->fontMetrics();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const int longest = m_view.fontMetrics().averageCharWidth() * kLongestValueChars;
    // Qt measures up to a thousand rows past the view unless told otherwise.
    if (header->resizeContentsPrecision() != 0)
        header->setResizeContentsPrecision(0);
    QAbstractItemView &view = m_view;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c) || header->sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        int wanted = caption.isEmpty() ? 0 : fm.horizontalAdvance(caption) + margin;
        if (!model->headerData(c, Qt::Horizontal, Qt::DecorationRole).isNull())
            wanted += header->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header) + margin;
        wanted = std::max(wanted, std::min(longest, view.sizeHintForColumn(c)));
        if (wanted > header->sectionSize(c))
            header->resizeSection(c, wanted);
    }
}

/*
 * Puts the captions on a model without rows, hands it to the view, then applies the widths.
 */
#include "base/grid/ParcelGridHeadings.h"

#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

void ParcelGridHeadings::ShowEmpty(QTableView &dgCards, const QList<ParcelGridColumn> &columns)
{
    dgCards.setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *model = new QStandardItemModel(0, int(columns.size()), &dgCards);
    for (int c = 0; c < columns.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, columns[c].caption);
    // Taken before setModel, which replaces the view's model without deleting it. The old one is
    // deleted just when this view is its parent, so a model owned elsewhere stays alive.
    QAbstractItemModel *old = dgCards.model();
    dgCards.setModel(model);
    if (old && old->parent() == &dgCards)
        old->deleteLater();
    ShowWidths(dgCards, columns);
}

void ParcelGridHeadings::ShowWidths(QTableView &dgCards, const QList<ParcelGridColumn> &columns)
{
    for (int c = 0; c < columns.size(); ++c) {
        dgCards.horizontalHeader()->resizeSection(c, Twips::ToPixelsX(columns[c].widthTwips));
        dgCards.setColumnHidden(c, false);
    }
}

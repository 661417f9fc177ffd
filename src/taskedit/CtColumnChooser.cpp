/*
 * Fills a checkable list from the grid's header, runs it as a dialog and writes the ticks back to
 * the header. Each list item carries its logical column index, which ties these steps together,
 * because the list follows the visual order while the columns are stored in logical order. Without
 * OK the header stays as it was.
 */
#include "taskedit/CtColumnChooser.h"

#include "base/ProgramState.h"
#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CtColumnChooser::CtColumnChooser(const CtGridColumns &columns, const QHeaderView &header, QWidget *parent)
    : QDialog(parent)
{
    setObjectName("frmFieldSelector");
    setWindowTitle("Select Columns to View");
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName("lstColumns");
    layout->addWidget(m_list);
    // In the order the grid shows them.
    for (int visual = 0; visual < header.count(); ++visual) {
        // A moved section has different visual and logical indexes: if column 4 was dragged to the
        // front, visual 0 gives c = 4.
        const int c = header.logicalIndex(visual);
        if (c < 0 || c >= columns.size() || !columns[c].field)
            continue;
        auto *item = new QListWidgetItem(columns[c].caption, m_list);
        item->setData(Qt::UserRole, c);
        item->setCheckState(header.isSectionHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cmdCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Gives logical indexes in list order, so the caller tests for membership and not for position.
QList<int> CtColumnChooser::Shown() const
{
    QList<int> shown;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            shown << m_list->item(i)->data(Qt::UserRole).toInt();
    return shown;
}

bool CtColumnChooser::ShowDialog(ProgramState &state, const CtGridColumns &columns, QHeaderView &header)
{
    CtColumnChooser chooser(columns, header, header.window());
    if (state.prompter->execDialog(&chooser) != QDialog::Accepted)
        return false;
    const QList<int> shown = chooser.Shown();
    // Columns without a field were not listed, so their visibility is left alone instead of being
    // read as unticked.
    for (int c = 0; c < columns.size() && c < header.count(); ++c)
        if (columns[c].field)
            header.setSectionHidden(c, !shown.contains(c));
    return true;
}

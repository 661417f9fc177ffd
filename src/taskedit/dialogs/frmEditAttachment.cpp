#include "taskedit/dialogs/frmEditAttachment.h"

#include "base/state/ProgramState.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/errors/modMessaging.h"
#include "platform/grid/ButtonCellDelegate.h"
#include "platform/fields/DateText.h"
#include "platform/grid/DateCellDelegate.h"
#include "platform/system/RegionalDate.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Twips.h"
#include "taskedit/dialogs/AttachmentFileChoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
enum Column { Name, Date, Type, File, Id, Count };
// The Type list's entries shown at a time.
constexpr int kTypesShown = 8;
// A stored row's date text as read, kept beside the date shown so that a
// date the clerk left as it was is written back with its time of day.
constexpr int kStoredDateRole = Qt::UserRole + 1;
// The grid's size, twips.
constexpr int kGridWidth = 9600, kGridHeight = 3000;
// The Name column's width, twips; the File column takes what is left.
constexpr int kNameWidth = 2400;
} // namespace

frmEditAttachment::frmEditAttachment(ProgramState &state, const QList<TaskTypes::Entry> &types,
                                     QWidget *parent)
    : QDialog(parent), m_state(state), m_types(types)
{
    setObjectName("frmEditAttachment");
    setWindowTitle("Attachments");
    // The clerk may enlarge the dialog to read long file paths; the grid
    // grows with it.
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox("Attachments:", this);
    auto *inner = new QVBoxLayout(frame);
    m_grid = new QTableWidget(0, Count, frame);
    m_grid->setObjectName("grdAttach");
    m_grid->setHorizontalHeaderLabels({"Name", "Date", "Type", "File", "ID"});
    m_grid->setMinimumSize(Twips::ToPixelsX(kGridWidth), Twips::ToPixelsY(kGridHeight));
    layoutColumns();
    m_dates = new DateCellDelegate("txtDateEditor", DateText::ShownForm(), m_grid);
    m_dates->SetRefusalShown(
        [this](const QString &refusal) { modMessaging::ShowWarning(m_state, refusal, "Invalid Value"); });
    m_grid->setItemDelegateForColumn(Date, m_dates);
    auto *file = new ButtonCellDelegate(
        [this](const QModelIndex &cell) { grdAttach_ButtonClick(cell.row()); }, m_grid);
    file->SetElideMode(Qt::ElideLeft);
    m_grid->setItemDelegateForColumn(File, file);
    inner->addWidget(m_grid);
    layout->addWidget(frame, 1);
    auto *buttons = new QHBoxLayout;
    m_cmdRemove = new QPushButton("Remove", this);
    m_cmdRemove->setObjectName("cmdRemove");
    auto *ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    // Enter outside a cell's input is OK; never Remove, the first button.
    ok->setDefault(true);
    auto *cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    buttons->addWidget(m_cmdRemove);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_grid, &QTableWidget::cellChanged, this, &frmEditAttachment::cellChanged);
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row) { m_cmdRemove->setEnabled(row >= 0 && row < lastRow()); });
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmEditAttachment::cmdRemove_Click);
    connect(ok, &QPushButton::clicked, this, &frmEditAttachment::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_result = 2;
        done(2);
    });
}

void frmEditAttachment::layoutColumns()
{
    // The row id stays out of sight (the rows keep it); the File column
    // takes the width the others leave, and a path too long for it keeps
    // its file name in view.
    m_grid->setColumnHidden(Id, true);
    QHeaderView *header = m_grid->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(File, QHeaderView::Stretch);
    m_grid->setColumnWidth(Name, Twips::ToPixelsX(kNameWidth));
    // One line a cell: a path wrapped over two would lose its end.
    m_grid->setWordWrap(false);
}

void frmEditAttachment::fitColumns()
{
    // A date and the longest type name show whole, whatever rows there are,
    // the date also while it is typed, beside the input's calendar button.
    const QString widestDate = RegionalDate::Text(QDate(2000, 12, 28));
    const int margins = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1);
    m_grid->resizeColumnToContents(Date);
    m_grid->setColumnWidth(Date, std::max(m_grid->columnWidth(Date),
                                          m_dates->InputWidth(m_grid->viewport(), widestDate) + margins));
    m_grid->resizeColumnToContents(Type);
}

int frmEditAttachment::lastRow() const
{
    return m_grid->rowCount() - 1;
}

void frmEditAttachment::addRow(const CtAttachmentList::Row &row)
{
    const int r = lastRow() < 0 ? 0 : lastRow();
    m_grid->insertRow(r);
    fillRow(r, row);
}

void frmEditAttachment::fillRow(int r, const CtAttachmentList::Row &row)
{
    // A date shows as the clerk types one, whether stored with a time of day
    // or not.
    const QString date = CtAttachmentList::ShownDate(row.date);
    const QList<QPair<int, QString>> texts{{Name, row.name}, {Date, date}, {File, row.path}, {Id, row.id}};
    for (const auto &[c, text] : texts) {
        if (QTableWidgetItem *item = m_grid->item(r, c))
            item->setText(text);
        else
            m_grid->setItem(r, c, new QTableWidgetItem(text));
    }
    m_grid->item(r, Date)->setData(kStoredDateRole, date == row.date ? QVariant() : QVariant(row.date));
    QTableWidgetItem *id = m_grid->item(r, Id);
    id->setFlags(id->flags() & ~Qt::ItemIsEditable);
    // The new-row line's list stays with the row it begins.
    auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(r, Type));
    if (!type)
        type = addTypeList(r);
    type->setCurrentIndex(type->findData(row.typeId.toLongLong()));
}

QComboBox *frmEditAttachment::addTypeList(int r)
{
    auto *type = new QComboBox(m_grid);
    type->setMaxVisibleItems(kTypesShown);
    for (const TaskTypes::Entry &t : m_types)
        type->addItem(t.text, qlonglong(t.itemData));
    type->setCurrentIndex(-1);
    m_grid->setCellWidget(r, Type, type);
    connect(type, &QComboBox::activated, this, [this, type] { typeChosen(type); });
    return type;
}

void frmEditAttachment::addNewRowLine()
{
    const int r = m_grid->rowCount();
    m_grid->insertRow(r);
    for (int c = 0; c < Count; ++c)
        m_grid->setItem(r, c, new QTableWidgetItem);
    m_grid->item(r, Type)->setFlags(m_grid->item(r, Type)->flags() & ~Qt::ItemIsEditable);
    m_grid->item(r, Id)->setFlags(m_grid->item(r, Id)->flags() & ~Qt::ItemIsEditable);
    addTypeList(r);
}

void frmEditAttachment::typeChosen(QComboBox *type)
{
    // A type chosen on the new-row line begins a row of that type.
    if (m_filling || lastRow() < 0 || m_grid->cellWidget(lastRow(), Type) != type || type->currentIndex() < 0)
        return;
    CtAttachmentList::Row begun;
    begun.typeId = type->currentData().toString();
    begun.date = RegionalDate::Text(QDate::currentDate());
    beginRow(lastRow(), begun);
}

void frmEditAttachment::load(const QList<CtAttachmentList::Row> &rows)
{
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_grid->setRowCount(0);
    addNewRowLine();
    for (const CtAttachmentList::Row &row : rows)
        addRow(row);
    fitColumns();
    m_cmdRemove->setEnabled(false);
}

void frmEditAttachment::cellChanged(int row, int column)
{
    if (m_filling || row != lastRow() || !m_grid->item(row, column))
        return;
    // Typing into the new-row line begins a row: the first type and today's
    // date, with what was typed.
    CtAttachmentList::Row begun;
    if (!m_types.isEmpty()) {
        begun.typeId = QString::number(m_types.first().itemData);
        begun.date = RegionalDate::Text(QDate::currentDate());
    }
    const QString typed = m_grid->item(row, column)->text();
    if (column == Name)
        begun.name = typed;
    else if (column == Date)
        begun.date = typed;
    else if (column == File)
        begun.path = typed;
    beginRow(row, begun);
}

void frmEditAttachment::beginRow(int row, const CtAttachmentList::Row &begun)
{
    // The line becomes the row, in place (the cell's editor stays with it),
    // and a new line follows.
    const QScopedValueRollback<bool> filling(m_filling, true);
    fillRow(row, begun);
    addNewRowLine();
    m_cmdRemove->setEnabled(true);
}

QList<CtAttachmentList::Row> frmEditAttachment::EditedRows() const
{
    QList<CtAttachmentList::Row> rows;
    for (int r = 0; r < lastRow(); ++r) {
        auto text = [this, r](int c) { return m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString(); };
        auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(r, Type));
        const QString typeId = type && type->currentIndex() >= 0 ? type->currentData().toString() : QString();
        // A date left as shown keeps the text it was read from.
        QString date = text(Date);
        if (const QTableWidgetItem *item = m_grid->item(r, Date);
            item && !item->data(kStoredDateRole).isNull() &&
            CtAttachmentList::ShownDate(item->data(kStoredDateRole).toString()) == date)
            date = item->data(kStoredDateRole).toString();
        rows << CtAttachmentList::Row{text(Name), date, typeId, text(File), text(Id)};
    }
    return rows;
}

void frmEditAttachment::commitOpenEdit()
{
    // A cell editor lives in the grid's viewport and has the focus; the grid
    // takes its value only when it is one of the grid's own open editors.
    QWidget *editor = QApplication::focusWidget();
    if (editor && editor->isVisible() && editor->parentWidget() == m_grid->viewport())
        QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget *, editor));
}

void frmEditAttachment::cmdRemove_Click()
{
    commitOpenEdit();
    const int r = m_grid->currentRow();
    if (r >= 0 && r < lastRow())
        m_grid->removeRow(r);
    m_cmdRemove->setEnabled(lastRow() > 0);
}

void frmEditAttachment::grdAttach_ButtonClick(int row)
{
    if (row < 0 || row > lastRow())
        return;
    m_grid->setCurrentCell(row, File);
    try {
        const QString path = modUtilities::SelectAttachment(m_state, this);
        if (!path.isEmpty())
            m_grid->item(row, File)->setText(path);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmEditAttachment.grdAttach_ButtonClick");
    }
}

void frmEditAttachment::cmdOK_Click()
{
    commitOpenEdit();
    try {
        if (!rowsComplete(EditedRows()))
            return;
    } catch (const std::exception &e) {
        // The dialog stays open.
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmEditAttachment.cmdOK_Click");
        return;
    }
    m_result = 1;
    done(1);
}

bool frmEditAttachment::rowsComplete(const QList<CtAttachmentList::Row> &rows)
{
    for (const CtAttachmentList::Row &row : rows) {
        if (row.name.trimmed().isEmpty()) {
            modMessaging::ShowWarning(m_state,
                                      "One or more attachments do not have a name.\r\nPlease enter all "
                                      "attachment names.",
                                      "Missing Attachment Name");
            return false;
        }
    }
    for (const CtAttachmentList::Row &row : rows)
        if (row.path.trimmed().isEmpty())
            return modMessaging::AskYesNo(m_state,
                                          "One or more attachments do not have a file specified.\r\nDo you "
                                          "wish to save anyway?",
                                          "Missing Attachment File");
    return true;
}

int frmEditAttachment::EditAttachments(QList<CtAttachmentList::Row> &rows)
{
    m_result = 0;
    try {
        load(rows);
        m_state.prompter->execDialog(this);
        if (m_result == 1)
            rows = EditedRows();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmEditAttachment.EditAttachments");
    }
    return m_result;
}

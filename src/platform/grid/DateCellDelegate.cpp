/*
 * Gives a text cell a date input for the time of its edit, turning text into a date on opening and
 * back into text on closing. setEditorData leaves the cell's own date on the editor as a property,
 * and setModelData compares with it to decide whether anything is written. The delegate itself
 * keeps no state per edit.
 */
#include "platform/grid/DateCellDelegate.h"

#include "platform/fields/DateText.h"
#include "platform/ui/TypedDateEdit.h"

namespace {
// The date the input opened on.
const char *const kOpenedOn = "openedOn";
} // namespace

DateCellDelegate::DateCellDelegate(QString editorName, QString format, QObject *parent)
    : QStyledItemDelegate(parent), m_editorName(std::move(editorName)), m_format(std::move(format))
{
}

QWidget *DateCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    auto *editor = new TypedDateEdit(parent);
    editor->setObjectName(m_editorName);
    editor->SetShownForm(m_format);
    editor->setCalendarPopup(true);
    // The handler is copied into the connection, so one set later reaches only editors created
    // after that. With the editor as context, the connection ends with it.
    if (m_showRefusal)
        connect(editor, &TypedDateEdit::Refused, editor, m_showRefusal);
    const QString heading = index.model()->headerData(index.column(), Qt::Horizontal).toString();
    if (!heading.isEmpty())
        editor->SetCaption(heading);
    return editor;
}

void DateCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *input = qobject_cast<TypedDateEdit *>(editor);
    if (!input)
        return;
    const QDate date = DateOf(index.data(Qt::EditRole).toString());
    input->setDate(date.isValid() ? date : QDate::currentDate());
    // A cell without a date takes the one the input opened on when the
    // clerk accepts it.
    input->setProperty(kOpenedOn, date);
}

void DateCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    // The text as it stands is read first; a refused one leaves the cell.
    auto *input = qobject_cast<TypedDateEdit *>(editor);
    // Commit has to come before date() is compared. For a cell without a date the property holds
    // an invalid date, which differs from the valid one shown, so that one is written. An
    // unchanged date returns here, so a cell holding an ISO text is not rewritten in m_format.
    if (!input || !input->Commit() || input->date() == input->property(kOpenedOn).toDate())
        return;
    model->setData(index, input->date().toString(m_format), Qt::EditRole);
}

int DateCellDelegate::InputWidth(const QWidget *view, const QString &text) const
{
    TypedDateEdit input;
    input.setFont(view->font());
    input.setCalendarPopup(true);
    return input.WidthShowing(text);
}

QDate DateCellDelegate::DateOf(const QString &text) const
{
    return DateText::Read(text, m_format).date();
}

#include "platform/grid/DateCellDelegate.h"

#include <QDateEdit>

namespace {
// The date the input opened on.
const char *const kOpenedOn = "openedOn";
} // namespace

DateCellDelegate::DateCellDelegate(QString editorName, QString format, QObject *parent)
    : QStyledItemDelegate(parent), m_editorName(std::move(editorName)), m_format(std::move(format))
{
}

QWidget *DateCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const
{
    auto *editor = new QDateEdit(parent);
    editor->setObjectName(m_editorName);
    editor->setDisplayFormat(m_format);
    editor->setCalendarPopup(true);
    return editor;
}

void DateCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *input = qobject_cast<QDateEdit *>(editor);
    if (!input)
        return;
    QDate date = DateOf(index.data(Qt::EditRole).toString());
    if (!date.isValid())
        date = QDate::currentDate();
    input->setDate(date);
    input->setProperty(kOpenedOn, date);
}

void DateCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    auto *input = qobject_cast<QDateEdit *>(editor);
    if (!input || input->date() == input->property(kOpenedOn).toDate())
        return;
    model->setData(index, input->date().toString(m_format), Qt::EditRole);
}

QDate DateCellDelegate::DateOf(const QString &text) const
{
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, m_format);
    if (!date.isValid())
        date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    return date;
}

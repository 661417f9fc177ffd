#include "taskedit/grid/CtCellDelegate.h"

#include "base/text/TaskVocabulary.h"
#include "platform/fields/EditMask.h"
#include "platform/grid/EnterMovesOn.h"
#include "platform/grid/MultiLineCellEditor.h"
#include "platform/grid/ValueListEditor.h"
#include "taskedit/grid/CtGridLayout.h"
#include "taskedit/grid/CtGridModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QPixmap>

namespace {

// Marks the editors this delegate opened, for its event filter.
constexpr const char *EditorMark = "ctCellEditor";
// Marks an editor that holds its cell's value already.
constexpr const char *FilledMark = "ctCellFilled";

} // namespace

void CtCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    // The marked row keeps the colours of its link state: the mark is a
    // frame round the row, not a fill over it.
    QStyleOptionViewItem cell = option;
    const bool marked =
        option.state.testFlag(QStyle::State_Selected) && index.data(Qt::BackgroundRole).canConvert<QColor>();
    if (marked)
        cell.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    StyledRowDelegate::paint(painter, cell, index);
    if (marked) {
        painter->save();
        const QRect r = option.rect;
        const QColor frame = option.palette.color(QPalette::Highlight);
        painter->fillRect(QRect(r.left(), r.top(), r.width(), 2), frame);
        painter->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), frame);
        painter->restore();
    }
    const QPixmap picture = index.data(CtGridModel::PictureRole).value<QPixmap>();
    if (picture.isNull())
        return;
    // Centred by its size on screen: a picture drawn for a high-density
    // screen holds more pixels than it covers.
    const QRect area = option.rect;
    const QSize size = picture.deviceIndependentSize().toSize();
    painter->drawPixmap(area.x() + (area.width() - size.width()) / 2,
                        area.y() + (area.height() - size.height()) / 2, picture);
}

QWidget *CtCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const QString name = index.data(CtGridModel::EditorRole).toString();
    QWidget *editor = fieldEditor(parent, index);
    if (editor) {
    } else if (name == CtGridLayout::MultiLineEditor) {
        editor = new MultiLineCellEditor(*this, parent);
    } else if (name == CtGridLayout::NumberEditor || name == CtGridLayout::DateEditor) {
        auto *line = new QLineEdit(parent);
        line->setPlaceholderText(QString(NullText));
        if (name == CtGridLayout::NumberEditor)
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        editor = line;
    } else {
        editor = StyledRowDelegate::createEditor(parent, option, index);
    }
    if (!editor)
        return nullptr;
    if (!name.isEmpty())
        editor->setObjectName(name);
    editor->setProperty(EditorMark, true);
    m_open = editor;
    // While an editor holds a refused text, a click into the grid leaves it open.
    parent->installEventFilter(const_cast<CtCellDelegate *>(this));
    return editor;
}

QWidget *CtCellDelegate::fieldEditor(QWidget *parent, const QModelIndex &index) const
{
    const QVariantList items = index.data(CtGridModel::ValueItemsRole).toList();
    if (!items.isEmpty()) {
        QList<QPair<QString, QString>> pairs;
        for (const QVariant &item : items)
            pairs << qMakePair(item.toStringList().value(0), item.toStringList().value(1));
        auto *editor = new ValueListEditor(*this, pairs, parent);
        editor->setObjectName("ddnCtValueList");
        return editor;
    }
    const QString mask = index.data(CtGridModel::EditMaskRole).toString();
    if (mask.isEmpty())
        return nullptr;
    auto *editor = new QLineEdit(parent);
    editor->setObjectName("txtCtMaskEditor");
    editor->setInputMask(EditMask::InputMask(mask));
    editor->setProperty("EditMask", mask);
    return editor;
}

QLineEdit *CtCellDelegate::formattedEditor(QWidget *editor)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const bool formatted = line && (line->objectName() == CtGridLayout::NumberEditor ||
                                    line->objectName() == CtGridLayout::DateEditor);
    return formatted ? line : nullptr;
}

void CtCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // An open editor is the clerk's until the edit ends: a map reply that
    // reads its row again leaves what was typed there as it is.
    if (editor->property(FilledMark).toBool())
        return;
    editor->setProperty(FilledMark, true);
    const QString value = index.data(Qt::EditRole).toString();
    if (auto *list = qobject_cast<ValueListEditor *>(editor))
        list->SetValue(value);
    else if (editor->property("EditMask").isValid())
        static_cast<QLineEdit *>(editor)->setText(value == NullText ? QString() : value);
    else if (QLineEdit *line = formattedEditor(editor))
        line->setText(index.data(CtGridModel::EditTextRole).toString());
    else if (auto *text = qobject_cast<MultiLineCellEditor *>(editor))
        text->SetText(index.data(Qt::EditRole).toString());
    else
        StyledRowDelegate::setEditorData(editor, index);
}

QVariant CtCellDelegate::valueOf(QWidget *editor)
{
    if (auto *list = qobject_cast<ValueListEditor *>(editor))
        return list->HasValue() ? QVariant(list->Value()) : QVariant();
    if (const QVariant mask = editor->property("EditMask"); mask.isValid()) {
        // What was typed at the mask's places, without its punctuation.
        auto *masked = static_cast<QLineEdit *>(editor);
        return masked->isModified() ? QVariant(EditMask::ValueOf(masked->displayText(), mask.toString()))
                                    : QVariant();
    }
    if (QLineEdit *line = formattedEditor(editor))
        return line->text();
    const QMetaProperty property = editor->metaObject()->userProperty();
    return property.isValid() ? property.read(editor) : QVariant();
}

void CtCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The edit form drops a date's time of day: a value left as it was
    // stays in the cell exactly, and the row is not marked as changed.
    if (QLineEdit *line = formattedEditor(editor); line && !line->isModified())
        return;
    const QVariant value = valueOf(editor);
    if (!value.isValid())
        return;
    if (!model->setData(index, value, Qt::EditRole))
        m_refused = editor;
}

void CtCellDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    if (auto *text = qobject_cast<MultiLineCellEditor *>(editor))
        text->Place(option.rect);
    else
        StyledRowDelegate::updateEditorGeometry(editor, option, index);
}

QWidget *CtCellDelegate::HeldEditor() const
{
    return m_held && m_held->isVisible() ? m_held.data() : nullptr;
}

void CtCellDelegate::CommitOpenEditor()
{
    QWidget *editor = m_open;
    if (editor && editor->isVisible() && commit(editor))
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool CtCellDelegate::commit(QWidget *editor)
{
    m_refused = nullptr;
    emit commitData(editor);
    if (m_refused == editor) {
        m_held = editor;
        m_heldValue = valueOf(editor);
        editor->setFocus();
        return false;
    }
    m_held = nullptr;
    return true;
}

bool CtCellDelegate::endKey(QWidget *editor, QEvent *event)
{
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Shift+Enter breaks a multi-line cell's line.
    if (enter && qobject_cast<MultiLineCellEditor *>(editor) && key->modifiers().testFlag(Qt::ShiftModifier))
        return false;
    const bool back =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier);
    if (!enter && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    if (commit(editor)) {
        // Enter moves the grid on as Tab does, once the editor has closed.
        if (enter)
            EnterMovesOn::AfterEditorCloses(editor);
        emit closeEditor(editor, enter  ? QAbstractItemDelegate::SubmitModelCache
                                 : back ? QAbstractItemDelegate::EditPreviousItem
                                        : QAbstractItemDelegate::EditNextItem);
    }
    return true;
}

bool CtCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(object);
    const bool editor = widget && widget->property(EditorMark).toBool();
    const QEvent::Type type = event->type();
    if (!editor) {
        // The grid under an editor that holds a refused text: a click stays in the editor.
        QWidget *held = HeldEditor();
        if (held && held->parentWidget() == widget &&
            (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
            held->setFocus();
            return true;
        }
        return false;
    }
    if (type == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            m_held = nullptr;
        else if (endKey(widget, event))
            return true;
    }
    if (type == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Focus within the editor (its own parts) is no leaving.
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == widget)
                return false;
        // A text refused as it stands is not offered again (the window's
        // resizing takes the focus at every step).
        if (HeldEditor() == widget && valueOf(widget) == m_heldValue)
            return true;
        if (commit(widget))
            emit closeEditor(widget, QAbstractItemDelegate::NoHint);
        return true;
    }
    return StyledRowDelegate::eventFilter(object, event);
}

/*
 * Lets the user choose in a modal list which columns are shown and in what sequence. One
 * ShowDialog takes a column list, fills the dialog from it and, on OK, reads the rows back; the
 * other turns a header's sections into such a list, calls the first and applies the result to the
 * header. A row's position and check mark are the choice, while a hidden column carries its order
 * key. The event filter records the Ctrl key for the check handler and opens the move menu. Cancel
 * leaves the caller's list and header as they were.
 */
#include "maintenance/frmFieldSelector.h"

#include "base/errors/ErrorBoundary.h"
#include "platform/system/ProgramError.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "platform/ui/Prompter.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The values are the list's column numbers and must match the sequence of the header labels.
enum ListColumn { Alias = 0, Name = 1, Order = 2, ColumnIndex = 3 };

} // namespace

frmFieldSelector::frmFieldSelector(QWidget *owner) : QDialog(owner)
{
    setObjectName("frmFieldSelector");
    setWindowTitle("Select Columns to View");
    auto *layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("lsvColumns");
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({"Column Alias", "Column Name", "Column Order", "Column Index"});
    // The order key and the index are kept out of sight.
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnHidden(Order, true);
    m_list->setColumnHidden(ColumnIndex, true);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list);
    auto *ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column == Alias)
            itemChecked(item);
    });
    m_menu = new QMenu("Main Menu", this);
    m_menu->setObjectName("MainMenu");
    // PopupFor enables the actions by position, so the sequence top, up, down, bottom must stay.
    const struct {
        const char *name, *caption;
        void (frmFieldSelector::*move)();
    } moves[] = {{"mnuMoveTop", "Move To Top", &frmFieldSelector::MoveTop},
                 {"mnuMoveUp", "Move Up", &frmFieldSelector::MoveUp},
                 {"mnuMoveDown", "Move Down", &frmFieldSelector::MoveDown},
                 {"mnuMoveBottom", "Move To Bottom", &frmFieldSelector::MoveBottom}};
    for (const auto &m : moves) {
        QAction *action = m_menu->addAction(m.caption);
        action->setObjectName(m.name);
        connect(action, &QAction::triggered, this, m.move);
    }
    resize(420, 360);
}

QString frmFieldSelector::orderKey(int order)
{
    // Fill sorts the keys as text, hence the padding: 2 becomes "0002" and stays before "0010",
    // while a plain "10" would come before "2".
    return QStringLiteral("%1").arg(order, 4, 10, QLatin1Char('0'));
}

bool frmFieldSelector::Fill(const QList<Column> &columns)
{
    // Setting texts and check marks would otherwise reach itemChecked through itemChanged.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    fitColumns();
    for (const Column &c : columns) {
        // A hidden field gets no row, so Items does not return it either.
        if (!c.field || c.field->Hidden())
            continue;
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(Alias, c.field->Caption());
        item->setText(Name, c.field->ColumnName());
        item->setText(Order, orderKey(c.order));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Alias, c.visible ? Qt::Checked : Qt::Unchecked);
    }
    m_list->sortItems(Order, Qt::AscendingOrder);
    // With sorting on, the list itself would decide where a moved row goes.
    m_list->setSortingEnabled(false);
    if (m_list->topLevelItemCount() == 0)
        return false;
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->scrollToItem(m_list->topLevelItem(0));
    return true;
}

void frmFieldSelector::fitColumns()
{
    // Until the dialog is laid out the list has no width of its own.
    if (QLayout *l = layout())
        l->activate();
    // The two visible columns take 45 percent each: a viewport 400 wide gives 180 and 180 and
    // leaves 40 free.
    const int wide = m_list->viewport()->width();
    m_list->setColumnWidth(Alias, int(wide * 0.45));
    m_list->setColumnWidth(Name, int(wide * 0.45));
}

void frmFieldSelector::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fill measured before the show; the width may have changed since.
    fitColumns();
}

void frmFieldSelector::placeAt(const QPoint &at)
{
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = parentWidget() ? parentWidget()->screen() : this->screen();
    QPoint place = at;
    if (screen) {
        // The title bar and frame are not known before the first show: a
        // title bar's height stands in for them.
        const QRect free = screen->availableGeometry();
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // The dialog's right edge sets the highest x: with free space from 0 to 1919 and a width
        // of 420 it is 1919 + 1 - 420 = 1500, so 1800 becomes 1500. The inner max keeps the upper
        // limit from falling below the lower one, which std::clamp does not allow, when the dialog
        // is larger than the screen; its top left corner then stays in sight.
        place.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - width())));
        place.setY(
            std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - height() - titleBar)));
    }
    move(place);
}

QList<frmFieldSelector::Column> frmFieldSelector::Items(const QList<Column> &columns) const
{
    QList<Column> items;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        // The rows hold only texts, so the field is found again by its column name among the
        // columns that filled the list.
        for (const Column &c : columns)
            if (c.field && c.field->ColumnName() == item->text(Name)) {
                items << Column{c.field, item->text(Order).toInt(), item->checkState(Alias) == Qt::Checked};
                break;
            }
    }
    return items;
}

bool frmFieldSelector::ShowDialog(ProgramState &state, QWidget *owner, QList<Column> &columns, bool keepOrder,
                                  const QPoint &at)
{
    frmFieldSelector dialog(owner);
    dialog.placeAt(at);
    // Having no row to offer is reported as an error; the caller gets the same false as after
    // Cancel.
    if (!dialog.Fill(columns)) {
        ErrorBoundary::Report(state, ProgramError(ErrorNumber::ObjectNotSet), ErrorText::Kind::Sub,
                              "frmFieldSelector.ShowDialog");
        return false;
    }
    if (state.prompter->execDialog(&dialog) != QDialog::Accepted)
        return false;
    // The result follows the rows from top to bottom and holds only listed fields. Without
    // keepOrder the order numbers are raised by 3, so 0 becomes 3.
    QList<Column> items = dialog.Items(columns);
    for (Column &c : items)
        c.order = keepOrder ? c.order : c.order + 3;
    columns = items;
    return true;
}

bool frmFieldSelector::ShowDialog(ProgramState &state, QWidget *owner, QHeaderView &header,
                                  const QList<FieldDefinitionPtr> &fields, bool keepOrder, const QPoint &at)
{
    // Fields and sections are paired by logical index, so only indexes that both have take part.
    const int count = int(qMin<qsizetype>(fields.size(), header.count()));
    QList<Column> list;
    for (int i = 0; i < count; ++i)
        list << Column{fields[i], header.visualIndex(i), !header.isSectionHidden(i)};
    if (!ShowDialog(state, owner, list, keepOrder, at))
        return false;
    // Logical indexes in the sequence the user left; the header follows this, not the order
    // numbers.
    QList<int> listed;
    QList<bool> shown(count, false);
    for (const Column &item : list)
        for (int i = 0; i < count; ++i)
            if (fields[i] && item.field && fields[i]->ColumnName() == item.field->ColumnName()) {
                listed << i;
                shown[i] = item.visible;
                break;
            }
    // Sections the dialog did not offer keep their relative sequence and go before the listed
    // ones.
    QList<int> order;
    for (int v = 0; v < header.count(); ++v)
        if (!listed.contains(header.logicalIndex(v)))
            order << header.logicalIndex(v);
    order << listed;
    // Places are filled from the left, so a section still to be placed stands at its place or
    // right of it, and finished ones are not disturbed. The visual index is read afresh because a
    // move shifts the sections between: turning A B C into C A B moves 2 to 0, after which A and B
    // already stand right.
    for (int place = 0; place < order.size(); ++place)
        header.moveSection(header.visualIndex(order[place]), place);
    for (int i : listed) {
        const bool wasHidden = header.isSectionHidden(i);
        header.setSectionHidden(i, !shown[i]);
        // Measured only after unhiding, since a hidden section reports size 0. Sections that were
        // already visible keep their width.
        if (wasHidden && shown[i])
            header.resizeSection(i, std::max(header.sectionSize(i), header.sectionSizeHint(i)));
    }
    return true;
}

void frmFieldSelector::itemChecked(QTreeWidgetItem *item)
{
    // With Ctrl held, one check mark sets all rows. Setting them emits itemChanged again, and
    // m_checking ends those nested calls.
    if (m_checking || !m_ctrlDown)
        return;
    m_checking = true;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(Alias, item->checkState(Alias));
    m_checking = false;
}

QMenu *frmFieldSelector::PopupFor(int row)
{
    const int n = m_list->topLevelItemCount();
    // Counted from 1: in a list of three the first row has p = 1, so only down and bottom are
    // enabled; a single row enables none.
    const int p = row + 1;
    const QList<QAction *> actions = m_menu->actions();
    actions[0]->setEnabled(p > 1);
    actions[1]->setEnabled(p > 1);
    actions[2]->setEnabled(p < n);
    actions[3]->setEnabled(p < n);
    return m_menu;
}

void frmFieldSelector::swapWith(int from, int to)
{
    QTreeWidgetItem *a = m_list->topLevelItem(from);
    QTreeWidgetItem *b = m_list->topLevelItem(to);
    if (!a || !b)
        return;
    // Only alias, name and check mark change places. The order key stays with the row, so the
    // moved field takes its neighbour's number and the keys keep their sequence.
    const QSignalBlocker quiet(m_list);
    for (int column : {int(Alias), int(Name)}) {
        const QString text = a->text(column);
        a->setText(column, b->text(column));
        b->setText(column, text);
    }
    const Qt::CheckState state = a->checkState(Alias);
    a->setCheckState(Alias, b->checkState(Alias));
    b->setCheckState(Alias, state);
    m_list->setCurrentItem(b);
}

void frmFieldSelector::MoveUp()
{
    const int p = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (p > 0)
        swapWith(p, p - 1);
}

void frmFieldSelector::MoveDown()
{
    const int p = m_list->indexOfTopLevelItem(m_list->currentItem());
    // The last row needs no test here: topLevelItem gives null past the end and swapWith returns.
    if (p >= 0)
        swapWith(p, p + 1);
}

// Restores the four-digit form only; numbers are not reassigned, so gaps left by hidden fields
// remain.
void frmFieldSelector::rewriteKeys()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setText(Order, orderKey(m_list->topLevelItem(i)->text(Order).toInt()));
}

void frmFieldSelector::MoveTop()
{
    const int p = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (p < 0)
        return;
    const QSignalBlocker quiet(m_list);
    // Makes room for key 0: when the third row of keys 0, 1, 2 moves, they become 1, 2, 3, and the
    // moved row then takes 0.
    for (int i = 0; i <= p; ++i)
        m_list->topLevelItem(i)->setText(Order, orderKey(m_list->topLevelItem(i)->text(Order).toInt() + 1));
    // Taking the item out passes its ownership here, check mark included, until it is inserted
    // again.
    QTreeWidgetItem *item = m_list->takeTopLevelItem(p);
    item->setText(Order, orderKey(0));
    m_list->insertTopLevelItem(0, item);
    rewriteKeys();
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
}

void frmFieldSelector::MoveBottom()
{
    const int p = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (p < 0)
        return;
    const QSignalBlocker quiet(m_list);
    const int n = m_list->topLevelItemCount();
    // Closes the gap the row leaves: when the first of keys 0, 1, 2 moves, they become -1, 0, 1,
    // and the moved row then takes n - 1 = 2.
    for (int i = p; i < n; ++i)
        m_list->topLevelItem(i)->setText(Order, orderKey(m_list->topLevelItem(i)->text(Order).toInt() - 1));
    QTreeWidgetItem *item = m_list->takeTopLevelItem(p);
    item->setText(Order, orderKey(n - 1));
    m_list->addTopLevelItem(item);
    rewriteKeys();
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
}

bool frmFieldSelector::eventFilter(QObject *watched, QEvent *event)
{
    // Key events arrive at the list itself and mouse events at its viewport, so both are filtered.
    if (watched == m_list && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control)
            m_ctrlDown = event->type() == QEvent::KeyPress;
    } else if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            QTreeWidgetItem *item = m_list->itemAt(mouse->position().toPoint());
            if (item) {
                // The move methods act on the current row, so the clicked one must become current
                // before the menu opens.
                m_list->setCurrentItem(item);
                PopupFor(m_list->indexOfTopLevelItem(item))->exec(mouse->globalPosition().toPoint());
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

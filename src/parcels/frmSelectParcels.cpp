/*
 * Runs the parcel pick list as a modal dialog and turns the ticks into a string of ids. Both entry
 * points follow the same path: start() attaches the owner and builds the tree, showModal() waits
 * for OK or Cancel, and m_dialogResult (1 or 2) tells which it was. The tree view only displays:
 * its expand, collapse and click signals go to ParcelPickList, which sends back requests to expand
 * or select a node and the number of ticks. ModifyExistingTask also fills the transaction type
 * list and repeats the dialog until the count is accepted.
 */
#include "parcels/frmSelectParcels.h"

#include "platform/db/DatabaseError.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Twips.h"
#include "parcels/ParcelPickList.h"
#include "parcels/PickListTransTypes.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// Converts position and size separately; at 15 twips to the pixel a width of 4515 becomes 301.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width),
                 Twips::ToPixelsY(height));
}

} // namespace

frmSelectParcels::frmSelectParcels(ProgramState &state, QWidget *parent)
    : QDialog(parent), m_state(state), m_pickList(new ParcelPickList(state, this))
{
    setObjectName(QStringLiteral("frmSelectParcels"));
    setWindowTitle(QStringLiteral("Select Parcels"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    buildControls();
}

frmSelectParcels::~frmSelectParcels() = default;

void frmSelectParcels::buildControls()
{
    setFixedSize(Twips::ToPixelsX(4800), Twips::ToPixelsY(4815));

    m_trvPinList = new QTreeView(this);
    m_trvPinList->setObjectName(QStringLiteral("trvPinList"));
    m_trvPinList->setHeaderHidden(true);
    m_trvPinList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_trvPinList->setModel(m_pickList->model());
    m_trvPinList->setGeometry(twipsRect(143, 120, 4515, 3255));
    // Key events arrive at the tree itself but mouse events at its viewport, so eventFilter has to
    // watch both to keep m_shiftDown current.
    m_trvPinList->installEventFilter(this);
    m_trvPinList->viewport()->installEventFilter(this);

    m_lblTransType = new QLabel(QStringLiteral("Add parcels with Transaction"), this);
    m_lblTransType->setObjectName(QStringLiteral("lblTransType"));
    m_lblTransType->move(Twips::ToPixelsX(180), Twips::ToPixelsY(3540));
    m_lblTransType->adjustSize();

    m_cboTransType = new QComboBox(this);
    m_cboTransType->setObjectName(QStringLiteral("cboTransType"));
    m_cboTransType->setGeometry(twipsRect(2370, 3510, 2265, 315));
    // The caption is measured in the dialog's own font: the list starts
    // after it and keeps its right edge.
    const int after = m_lblTransType->geometry().right() + Twips::ToPixelsX(60);
    // QRect::right() is left + width - 1, hence the + 1 in the new width. With the list at x 158
    // and 151 wide, its right edge is 308; if the caption pushes it to 174, the width becomes 308
    // + 1 - 174 = 135 and the edge stays at 308.
    if (after > m_cboTransType->x()) {
        const QRect list = m_cboTransType->geometry();
        m_cboTransType->setGeometry(after, list.y(), list.right() + 1 - after, list.height());
    }

    m_cmdAdd = new QPushButton(QStringLiteral("OK"), this);
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdAdd->setGeometry(twipsRect(960, 4140, 1155, 375));
    // OK stays off until tickCountChanged reports at least one tick, so an empty selection cannot
    // be confirmed with the button.
    m_cmdAdd->setEnabled(false);
    m_cmdAdd->setAutoDefault(false);

    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(twipsRect(2760, 4140, 1155, 375));
    m_cmdCancel->setAutoDefault(false);

    connect(m_cmdAdd, &QPushButton::clicked, this, &frmSelectParcels::cmdAdd_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSelectParcels::cmdCancel_Click);
    connect(m_trvPinList, &QTreeView::expanded, this,
            [this](const QModelIndex &index) { m_pickList->NodeExpanded(itemAt(index)); });
    connect(m_trvPinList, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { m_pickList->NodeCollapsed(itemAt(index)); });
    // The clicked signal carries no keyboard modifiers, so the Shift state comes from what
    // eventFilter last noted.
    connect(m_trvPinList, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { m_pickList->NodeClick(itemAt(index), m_shiftDown); });
    // Expanding a closed node this way makes the view emit expanded in turn, so NodeExpanded runs
    // for requested expansions as well as for the user's own.
    connect(m_pickList, &ParcelPickList::expandRequested, this,
            [this](QStandardItem *node) { m_trvPinList->expand(node->index()); });
    connect(m_pickList, &ParcelPickList::selectRequested, this,
            [this](QStandardItem *node) { m_trvPinList->setCurrentIndex(node->index()); });
    connect(m_pickList, &ParcelPickList::tickCountChanged, this,
            [this](long count) { m_cmdAdd->setEnabled(count > 0); });
}

QStandardItem *frmSelectParcels::itemAt(const QModelIndex &index) const
{
    return m_pickList->model()->itemFromIndex(index);
}

// Only notes the Shift state and passes the event on. The filter sees the mouse release before the
// viewport does, and the view emits clicked while handling that release, so NodeClick gets the
// state belonging to its own click.
bool frmSelectParcels::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (watched == m_trvPinList)
            m_shiftDown = static_cast<QKeyEvent *>(event)->modifiers().testFlag(Qt::ShiftModifier);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (watched == m_trvPinList->viewport())
            m_shiftDown = static_cast<QMouseEvent *>(event)->modifiers().testFlag(Qt::ShiftModifier);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSelectParcels::start(QWidget *owner, QStringList &checkedIds, const QStringList &disabledIds)
{
    // Passing the flags along keeps this a separate dialog window; setParent without them would
    // turn it into a plain child widget inside the owner. A null owner leaves the present parent
    // in place.
    if (owner && owner != parentWidget())
        setParent(owner, windowFlags());
    m_pickList->Build(checkedIds, disabledIds);
}

void frmSelectParcels::showModal()
{
    if (QStandardItem *selected = m_pickList->SelectedNode())
        m_trvPinList->scrollTo(selected->index());
    // Clears the previous answer, since ModifyExistingTask can show the same dialog several times.
    m_dialogResult = 0;
    m_state.prompter->execDialog(this);
    // Only OK and Cancel close the dialog (Escape is Cancel); a dialog that
    // was closed without either is not taken as an answer.
    if (m_dialogResult == 0)
        m_dialogResult = 2;
}

long frmSelectParcels::AddExistingParcels(QWidget *owner, QStringList &checkedIds,
                                          const QStringList &disabledIds, QString &selectedIds)
{
    try {
        {
            // The inner block ends the wait cursor's life before the dialog opens and waits for
            // the user.
            WaitCursor wait;
            start(owner, checkedIds, disabledIds);
            m_lblTransType->hide();
            m_cboTransType->hide();
            // The tree takes over part of the hidden row's space: from top 120 it now ends at 3820
            // twips, still above the buttons at 4140.
            m_trvPinList->resize(m_trvPinList->width(), Twips::ToPixelsY(3700));
        }
        showModal();
        if (m_dialogResult == 2)
            return 2;
        selectedIds = m_pickList->SelectedIds();
        return 1;
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmSelectParcels.AddExistingParcels");
    }
    return 2;
}

long frmSelectParcels::ModifyExistingTask(QWidget *owner, QStringList &checkedIds,
                                          const QStringList &disabledIds, const PickListTaskType &taskType,
                                          long &role, QString &selectedIds)
{
    try {
        {
            WaitCursor wait;
            start(owner, checkedIds, disabledIds);
            m_lblTransType->show();
            m_cboTransType->show();
            PopulateTransComboBox(taskType, role);
        }
        QString ids;
        // A refused count shows the dialog again. The tree is not rebuilt in between, so the user
        // goes on from the ticks already made.
        for (;;) {
            showModal();
            if (m_dialogResult == 2)
                return 0;
            long count = 0;
            ids = m_pickList->SelectedIds(&count);
            // The check uses the role the caller passed in, which is replaced only after the loop.
            // A task type without a check accepts the count as it is.
            if (!taskType.ValidRoleCount || taskType.ValidRoleCount(role, count))
                break;
        }
        // An empty type list has no current row. The error is caught below, reported, and the
        // method returns 0 with role and selectedIds untouched.
        if (m_cboTransType->currentIndex() < 0)
            throw ProgramError(ErrorNumber::InvalidUseOfNull);
        const long transTypeId = m_cboTransType->currentData().toLongLong();
        role = PickListTransTypes::RoleOf(m_state, transTypeId);
        // The type comes first, before the parcels: type 12 with ids "7,9" gives "12,7,9".
        selectedIds = QString::number(transTypeId) + QLatin1Char(',') + ids;
        return 1;
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function, "frmSelectParcels.ModifyExistingTask");
    }
    return 0;
}

// Handles its own errors, so a failed load does not stop ModifyExistingTask: the dialog still
// opens, and an empty list is caught there after OK.
void frmSelectParcels::PopulateTransComboBox(const PickListTaskType &taskType, long mode)
{
    m_cboTransType->clear();
    try {
        for (const PickListTransTypes::Choice &choice : PickListTransTypes::Load(m_state, taskType.ID, mode))
            m_cboTransType->addItem(choice.name, QVariant::fromValue<qlonglong>(choice.id));
        m_cboTransType->setCurrentIndex(m_cboTransType->count() > 0 ? 0 : -1);
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub,
                              QStringLiteral("frmSelectParcels.PopulateTransComboBox"));
    }
}

void frmSelectParcels::cmdAdd_Click()
{
    // Hiding a dialog ends its modal loop; showModal then finds the code set here.
    m_dialogResult = 1;
    hide();
}

void frmSelectParcels::cmdCancel_Click()
{
    m_dialogResult = 2;
    hide();
}

void frmSelectParcels::reject()
{
    // The dialog has no close box; Escape counts as Cancel.
    cmdCancel_Click();
}

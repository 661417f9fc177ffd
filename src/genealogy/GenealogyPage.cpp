/*
 * Runs the genealogy page: a tree of parcels and tasks, with a parcel card or grids of relatives,
 * tasks and attachments for the chosen node. BindGenealogyTab makes roots from the selected parcel
 * rows, expanding a node loads its children, and clicks reach nodeClick, which picks captions,
 * grids and buttons by the kinds of the node and its parent. m_shownNode and m_shownTag remember
 * that node, and m_copy holds its register rows to notice later changes. A grid's array may change
 * only between its model's BeginReBind and ReBind.
 */
#include "genealogy/GenealogyPage.h"

#include "genealogy/GenealogyGridModel.h"
#include "genealogy/GenealogyQueries.h"
#include "genealogy/GenealogyReads.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/state/RegisterCopy.h"
#include "base/state/RegisterWrites.h"
#include "base/text/TaskVocabulary.h"
#include "base/errors/modMessaging.h"
#include "base/text/modUtilities.h"
#include "base/services/MainChrome.h"
#include "base/services/ParcelServices.h"
#include "platform/db/DatabaseError.h"
#include "platform/fields/FieldDefinition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/db/SqlDialect.h"
#include "platform/grid/HandPointerColumn.h"
#include "platform/fields/DateText.h"
#include "platform/system/RegionalDate.h"
#include "platform/ui/TypedDateEdit.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The order is the column order of the grid, and gnUpdateParcelGrid fills its cells in the same
// order. A caption moved here must be moved there too.
const QStringList kParcelCaptions = {"Parcel", "Acreage",  "Active",       "Date",
                                     "Role",   "MasterID", "MasterTransID"};
// gnUpdateAttachmentGrid writes these columns by number, 0 for the name to 5 for the id, so the
// order is fixed by that method.
const QStringList kDocCaptions = {"Name", "Type", "Date", "File", "Path", "ID"};
// gnUpdateTransGrid writes these columns by number, 0 to 3.
const QStringList kTaskCaptions = {"ID", "Date", "Type", "User"};

QString text(const ProgramState &state, const QVariant &value)
{
    return state.sqlDialect->VariantToText(value);
}

// Whether the parcels' active date is a column of dates (it may be one of
// texts in the field's own form, shown as stored).
bool activeDateIsDate(const ProgramState &state)
{
    // Without field definitions, or without one for this column, the answer is false and the
    // values show as stored.
    const auto field = state.parcelFields ? state.parcelFields->ItemByName(state.colActiveDate) : nullptr;
    return field && field->DataKind() == FieldDefinition::DateTime;
}

// A date value as the card shows it, in the window's one form as the page
// shows every date; empty when it is no date.
QString cardDate(const QVariant &value)
{
    const QDate date = GenealogyTree::DateOf(value);
    return date.isValid() ? RegionalDate::Text(date) : QString();
}

} // namespace

// The tree gets a PIN formatter that looks up the hook at each call and hands the PIN back
// unchanged when no hook is set. The models are built on the page's own row arrays, and wire comes
// last, when views and models are in place.
GenealogyPage::GenealogyPage(ProgramState &state, const GenealogyView &view, MainChrome &chrome,
                             const ServicePeers &peers, Hooks hooks, QObject *parent)
    : QObject(parent), m_state(state), m_view(view), m_chrome(chrome), m_peers(peers),
      m_hooks(std::move(hooks)),
      m_tree(state, view.trvGenealogy,
             [this](const QString &pin) { return m_hooks.formatPin ? m_hooks.formatPin(pin) : pin; }),
      m_writes(state, this)
{
    setObjectName("GenealogyPage");
    // Without registerWrites m_copy stays null, and the methods that use it must test for that.
    if (state.registerWrites) {
        m_copy = new RegisterCopy(*state.registerWrites, this, this);
        // What the page shows is read again at its next showing.
        connect(m_copy, &RegisterCopy::Touched, this, [this] { m_state.genealogyTabNeedsBind = true; });
    }
    // A relative is one parcel's part in one transaction.
    m_parcelsModel = new GenealogyGridModel(
        m_gnParcels, kParcelCaptions,
        {int(kParcelCaptions.indexOf("MasterID")), int(kParcelCaptions.indexOf("MasterTransID"))}, this);
    // Attachments and tasks are told apart by their id alone, while a parcel can appear in several
    // transactions and needs both ids as its key.
    m_docsModel = new GenealogyGridModel(m_gnDocs, kDocCaptions, {int(kDocCaptions.indexOf("ID"))}, this);
    m_tasksModel = new GenealogyGridModel(m_gnTasks, kTaskCaptions, {int(kTaskCaptions.indexOf("ID"))}, this);
    m_view.dgGnParcels->setModel(m_parcelsModel);
    m_view.dgGnDocs->setModel(m_docsModel);
    m_view.dgGnTask->setModel(m_tasksModel);
    // Columns are looked up by caption, so a reordered caption list keeps these settings on the
    // right column.
    m_parcelsModel->SetRoleColumn(kParcelCaptions.indexOf("Role"));
    // The attachments' and the tasks' dates are the register's own dates.
    m_docsModel->SetDateColumn(kDocCaptions.indexOf("Date"), true);
    m_tasksModel->SetDateColumn(kTaskCaptions.indexOf("Date"), true);
    new HandPointerColumn(m_view.dgGnDocs, kDocCaptions.indexOf("File"));
    // The ids the commands read stay in the rows but take no room; each
    // grid's last shown column (the attachment's path) takes what is left.
    m_view.dgGnParcels->setColumnHidden(kParcelCaptions.indexOf("MasterID"), true);
    m_view.dgGnParcels->setColumnHidden(kParcelCaptions.indexOf("MasterTransID"), true);
    m_view.dgGnDocs->setColumnHidden(kDocCaptions.indexOf("ID"), true);
    // The small default width is a starting size; the last visible column stretches over the
    // remaining room.
    for (QTableView *grid : {m_view.dgGnParcels, m_view.dgGnDocs, m_view.dgGnTask}) {
        // Each column as wide as its heading and values make it.
        grid->horizontalHeader()->setDefaultSectionSize(grid->horizontalHeader()->minimumSectionSize());
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    wire();
}

GenealogyPage::~GenealogyPage() = default;

void GenealogyPage::wire()
{
    QTreeWidget *tree = m_view.trvGenealogy;
    // Children are loaded when a node opens, not when it is made, so each level is read as the
    // clerk reaches it.
    connect(tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { AddGenealogyChildNodes(node); });
    // Collapsing a node shows its details as a click would.
    connect(tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *node) { trvGenealogy_NodeClick(node); });
    // A right press has already run the node's click from eventFilter, so it is not run a second
    // time here.
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        if (m_lastMouseButton != 2)
            trvGenealogy_NodeClick(node);
    });
    // Mouse events of an item view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    tree->viewport()->installEventFilter(this);
    connect(m_view.cmdGnAdd, &QPushButton::clicked, this, [this] { cmdGnAdd_Click(); });
    connect(m_view.cmdGnRemove, &QPushButton::clicked, this, [this] { cmdGnRemove_Click(); });
    connect(m_view.cmdGnEdit, &QPushButton::clicked, this, [this] { cmdGnEdit_Click(); });
    connect(m_view.cmdGnView, &QPushButton::clicked, this, [this] { cmdGnView_Click(); });
    connect(m_view.cmdGnTransEdit, &QPushButton::clicked, this, [this] { cmdGnTransEdit_Click(); });
    connect(m_view.cmdGnSaveTask, &QPushButton::clicked, this, [this] { ctUpdateTaskRecord(); });
    connect(m_view.dgGnDocs, &QTableView::doubleClicked, this, [this] { cmdGnView_Click(); });
    // Shared by the date, time and user inputs. Filling them from code can fire it too, which is
    // why gnUpdateTaskControls disables the button after filling them.
    auto enableSave = [this] { m_view.cmdGnSaveTask->setEnabled(true); };
    // Typing into the date enables the save, which reads the date typed.
    connect(m_view.dtGnTaskDate, &TypedDateEdit::dateChanged, this, enableSave);
    connect(m_view.dtGnTaskDate, &QLineEdit::textEdited, this, enableSave);
    connect(m_view.dtGnTaskDate, &TypedDateEdit::Refused, this,
            [this](const QString &refusal) { modMessaging::ShowWarning(m_state, refusal, "Invalid Value"); });
    // Unlike textEdited, textChanged also fires when code sets the text.
    connect(m_view.dtGnTaskTime, &QLineEdit::textChanged, this, enableSave);
    connect(m_view.cboGnTaskUser, &QComboBox::currentIndexChanged, this, enableSave);
    // The two inputs are watched for the loss of focus, where eventFilter fills in an empty value.
    m_view.dtGnTaskDate->installEventFilter(this);
    m_view.dtGnTaskTime->installEventFilter(this);
}

bool GenealogyPage::eventFilter(QObject *watched, QEvent *event)
{
    // Presses in the tree are recorded before the view handles them, so that the click and
    // collapse handlers already find the right button and position.
    if (watched == m_view.trvGenealogy->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // 2 stands for the right button and 1 for every other one; wire and nodeClick compare
        // against 2.
        m_lastMouseButton = mouse->button() == Qt::RightButton ? 2 : 1;
        // Kept in viewport coordinates, which showParcelMenu maps to the screen.
        m_lastMousePos = mouse->position().toPoint();
        if (m_lastMouseButton == 2) {
            // A right click selects the node and shows its details first.
            if (QTreeWidgetItem *node = m_view.trvGenealogy->itemAt(mouse->position().toPoint())) {
                // Selecting alone shows no details, because no handler is connected to a change of
                // the current item; the click has to be run explicitly.
                m_view.trvGenealogy->setCurrentItem(node);
                trvGenealogy_NodeClick(node);
            }
            // The right press is consumed here, on a node or beside one, so the view does not act
            // on it again.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A date left blank, or rubbed out, becomes today's; one typed is
        // the input's to read.
        if (watched == m_view.dtGnTaskDate && m_view.dtGnTaskDate->text().trimmed().isEmpty())
            m_view.dtGnTaskDate->setDate(QDate::currentDate());
        else if (watched == m_view.dtGnTaskTime && GenealogyView::IsEmptyTime(m_view.dtGnTaskTime->text()))
            m_view.dtGnTaskTime->setText(RegionalDate::Text(QTime::currentTime()));
    }
    // A focus change is passed on after the filling, so the input still handles it itself.
    return QObject::eventFilter(watched, event);
}

// ---- reporting

void GenealogyPage::reportStandard(const std::exception &e, const QString &procedure)
{
    // The common report for procedures of this page; it tells the clerk that the genealogy is what
    // could not be shown.
    ErrorBoundary::Report(m_state, e, procedure, {.notShown = QStringLiteral("the genealogy")});
}

void GenealogyPage::reportModule(const std::exception &e, const QString &printedName, bool withQuery)
{
    // withQuery selects the colon form of the module report, otherwise the plain module form is
    // used.
    ErrorBoundary::Report(m_state, e, printedName,
                          {.form = withQuery ? ErrorBoundary::Form::ModuleColon : ErrorBoundary::Form::Module,
                           .notShown = QStringLiteral("the genealogy")});
}

// ---- services

bool GenealogyPage::ParcelHasGenealogy(long parcelId)
{
    return GenealogyQueries::ParcelHasGenealogy(m_state, parcelId);
}

bool GenealogyPage::TaskHasComplexGenealogy(const QList<qint64> &parcelIds)
{
    return GenealogyQueries::TaskHasComplexGenealogy(m_state, parcelIds);
}

QSet<long> GenealogyPage::ParcelsWithGenealogy(const QList<long> &parcelIds)
{
    return GenealogyQueries::ParcelsWithGenealogy(m_state, parcelIds);
}

QSet<long> GenealogyPage::FolderParcelsWithGenealogy(const QList<long> &, const QString &pinPrefix)
{
    // The PIN prefix alone decides which parcels are looked at; the id list in the signature takes
    // no part.
    return GenealogyQueries::FolderParcelsWithGenealogy(m_state, pinPrefix);
}

QString GenealogyPage::FolderParcelsWithGenealogyStatement(const QString &pinPrefix)
{
    return GenealogyQueries::FolderParcelsWithGenealogyStatement(m_state, pinPrefix);
}

// ---- set-up and binding

QString GenealogyPage::fieldCaption(const QString &column) const
{
    // A missing definition throws rather than giving an empty caption. SetupGenealogyControls
    // reports that as a failed set-up, while gnUpdateParcelCaptions catches it label by label.
    const auto field = m_state.parcelFields ? m_state.parcelFields->ItemByName(column) : nullptr;
    if (!field)
        throw ProgramError::With(ErrorNumber::InvalidProcedureCall,
                                 "no field definition of column " + column);
    return field->Caption();
}

QString GenealogyPage::pinText(const QVariant &pin) const
{
    // The dialect first turns the stored value into raw PIN text, and the hook, when set, gives
    // that text its displayed form.
    const QString raw = m_state.sqlDialect->PinToText(pin);
    return m_hooks.formatPin ? m_hooks.formatPin(raw) : raw;
}

void GenealogyPage::SetupGenealogyControls()
{
    try {
        // Each entry pairs with the caption box of the same index, and the list must have
        // CardFields entries. Swapping two columns here would put each caption over the other's
        // value.
        const QString columns[GenealogyView::CardFields] = {
            m_state.colPin,     m_state.colOldPin,     m_state.colRemarks, m_state.colAcreage,
            m_state.colActive,  m_state.colActiveDate, m_state.colAg,      m_state.colDocument,
            m_state.colModDate, m_state.colLegal};
        for (int i = 0; i < GenealogyView::CardFields; ++i)
            m_view.cardCaption[i]->setText(fieldCaption(columns[i]));
        // Clearing and filling the list change its current index, which would otherwise enable the
        // save button through the signal connected in wire.
        m_view.cboGnTaskUser->blockSignals(true);
        m_view.cboGnTaskUser->clear();
        for (const UserRow &user : GenealogyReads::Users(m_state))
            m_view.cboGnTaskUser->addItem(user.name, user.id);
        // A combo selects its first entry as it is filled; -1 takes that back, so no user appears
        // chosen before a task is shown.
        m_view.cboGnTaskUser->setCurrentIndex(-1);
        m_view.cboGnTaskUser->blockSignals(false);
        // Reached only when captions and users were both loaded, so a failed set-up does not ask
        // for a binding.
        m_state.genealogyTabNeedsBind = true;
    } catch (const std::exception &e) {
        // The error may have come between blocking and unblocking; left blocked, the combo would
        // no longer enable the save button.
        m_view.cboGnTaskUser->blockSignals(false);
        reportStandard(e, "frmStart.SetupGenealogyControls");
    }
}

void GenealogyPage::clearCard()
{
    for (QLineEdit *field : m_view.card)
        field->clear();
}

void GenealogyPage::fillCard(qint64 parcelId)
{
    const std::optional<QSqlRecord> row = GenealogyReads::ParcelRecord(m_state, parcelId);
    // A parcel that is not found leaves an empty card, so the values of the parcel shown before do
    // not remain.
    if (!row) {
        clearCard();
        return;
    }
    auto value = [&row](const QString &column) { return row->value(column); };
    using V = GenealogyView;
    // Three kinds of value are told apart: the PIN goes through the formatter, the two dates
    // through cardDate, and the rest are the dialect's plain text.
    m_view.card[V::PIN]->setText(pinText(value(m_state.colPin)));
    m_view.card[V::OldPIN]->setText(text(m_state, value(m_state.colOldPin)));
    m_view.card[V::Acreage]->setText(text(m_state, value(m_state.colAcreage)));
    m_view.card[V::AG]->setText(text(m_state, value(m_state.colAg)));
    m_view.card[V::Document]->setText(text(m_state, value(m_state.colDocument)));
    m_view.card[V::Remarks]->setText(text(m_state, value(m_state.colRemarks)));
    m_view.card[V::Legal]->setText(text(m_state, value(m_state.colLegal)));
    m_view.card[V::Active]->setText(text(m_state, value(m_state.colActive)));
    m_view.card[V::ActiveDate]->setText(cardDate(value(m_state.colActiveDate)));
    m_view.card[V::ModDate]->setText(cardDate(value(m_state.colModDate)));
    // A long value shows from its start.
    for (QLineEdit *box : m_view.card)
        box->setCursorPosition(0);
}

void GenealogyPage::BindGenealogyTab()
{
    try {
        // Clearing deletes the tree items, so the remembered node must be forgotten along with
        // them.
        m_view.trvGenealogy->clear();
        m_shownNode = nullptr;
        m_shownTag.clear();
        // Page 1 holds the parcel card and page 0 the grids. The page starts on an emptied card
        // without buttons, and stays so when no parcel is selected.
        m_view.tabGnControls->setCurrentIndex(1);
        gnSetButtonView(false, false, false, false, false, false);
        clearCard();
        // Without the hook an empty set of rows is used, and the binding ends at the next test.
        const ParcelRows rows = m_hooks.parcelGridRows ? m_hooks.parcelGridRows() : ParcelRows();
        if (rows.IsEmpty())
            return;
        // Each selected row becomes one root, so three selected parcels give three trees.
        for (int row : rows.Selected()) {
            const qint64 id = rows.Value(row, m_state.colParcelID).toLongLong();
            m_tree.AddRoot(m_state.sqlDialect->PinToText(rows.Value(row, m_state.colPin)), id);
        }
        if (m_view.trvGenealogy->topLevelItemCount() == 0)
            return;
        QTreeWidgetItem *first = m_view.trvGenealogy->topLevelItem(0);
        // Expanding sends itemExpanded, and the handler from wire loads the children.
        first->setExpanded(true);
        m_view.trvGenealogy->setCurrentItem(first);
        // Making the node current does not run nodeClick, so the card is filled directly.
        // m_shownNode stays null until the clerk clicks.
        fillCard(GenealogyWrites::WholeNumber(GenealogyTree::Id(first)));
    } catch (const std::exception &e) {
        reportStandard(e, "frmStart.BindGenealogyTab");
    }
}

// ---- the tree

void GenealogyPage::AddGenealogyChildNodes(QTreeWidgetItem *node)
{
    // Errors stop here because the tree's signal calls this method, and an exception must not pass
    // through Qt's event handling.
    try {
        m_tree.AddGenealogyChildNodes(node);
    } catch (const std::exception &e) {
        reportStandard(e, "frmStart.AddGenealogyChildNodes");
    }
}

QTreeWidgetItem *GenealogyPage::ShownNode() const
{
    // The remembered pointer may be stale, so it is compared with the live items and never
    // followed before a match. The tag is compared as well, because a new item can be given the
    // address of a deleted one.
    if (!m_shownNode)
        return nullptr;
    // The node may have been removed with a reload of its parent.
    for (QTreeWidgetItemIterator it(m_view.trvGenealogy); *it; ++it)
        if (*it == m_shownNode)
            return GenealogyTree::Tag(*it) == m_shownTag ? m_shownNode : nullptr;
    return nullptr;
}

void GenealogyPage::reloadIfExpanded(QTreeWidgetItem *node)
{
    // A collapsed node needs no reload, since expanding it loads its children anyway.
    if (node && node->isExpanded())
        AddGenealogyChildNodes(node);
}

void GenealogyPage::trvGenealogy_NodeClick(QTreeWidgetItem *node)
{
    // Every way to a node's details, from click, collapse, right press or a reload after a change,
    // passes through this guard.
    try {
        nodeClick(node);
    } catch (const std::exception &e) {
        reportStandard(e, "frmStart.trvGenealogy_NodeClick");
    }
}

void GenealogyPage::nodeClick(QTreeWidgetItem *node)
{
    // A group node carries its owner's id: under "TK#" the id is used as a task's, under "PCL" as
    // a parcel's. The parent's kind therefore decides how the id is read.
    const QString kind = GenealogyTree::Kind(node);
    const QString id = GenealogyTree::Id(node);
    const QString parentKind = GenealogyTree::ParentKind(node);
    const bool group = kind == "PRT" || kind == "CHD";
    // Lists the pairs of node and parent kind that have details. "TSK", for example, counts only
    // under "PCL", and "CDO" only under "TK#".
    const bool known = kind == "PCL" || (group && (parentKind == "TK#" || parentKind == "PCL")) ||
                       ((kind == "CDO" || kind == "PVT") && parentKind == "TK#") ||
                       (kind == "ATC" && (parentKind == "TK#" || parentKind == "PCL")) ||
                       (kind == "TSK" && parentKind == "PCL") || (kind == "TK#" && parentKind == "TSK");
    // Returning before anything is remembered leaves the details of the former node on the page
    // and the hold on its rows.
    if (!known)
        return;
    m_shownNode = node;
    m_shownTag = GenealogyTree::Tag(node);
    // Held before the branches below read the rows, so a change made during the reading comes
    // after the hold.
    holdShownRows(kind, id, parentKind);
    if (kind == "PCL") {
        SelectGenealogyParcelNode(id);
        // The card is filled before the menu opens, so the clerk sees which parcel the command is
        // for.
        if (m_lastMouseButton == 2)
            showParcelMenu(node);
    } else if (group && parentKind == "TK#") {
        gnUpdateTransCaptions(id, kind);
        // This is the one branch that shows the transaction edit button: parents and children of a
        // task.
        m_view.cmdGnTransEdit->setEnabled(true);
        gnSetGridView(true, false, false, true);
        gnSetButtonView(true, false, false, false, false, true);
        gnUpdateParcelGrid(id, Code(GenealogyTree::RoleOf(kind)), parentKind);
    } else if (group) {
        // Relatives of a parcel are shown for reading: no row can be selected and the button row
        // is hidden.
        gnUpdateParcelCaptions(id, kind);
        gnSetGridView(true, false, false, false);
        gnSetButtonView(false, false, false, false, false, false);
        gnUpdateParcelGrid(id, Code(GenealogyTree::RoleOf(kind)), parentKind);
    } else if (kind == "CDO" || kind == "PVT") {
        gnUpdateTransCaptions(id, kind);
        gnSetGridView(true, false, false, true);
        gnSetButtonView(true, false, false, false, false, false);
        gnUpdateParcelGrid(id, Code(GenealogyTree::RoleOf(kind)), parentKind);
    } else if (kind == "ATC") {
        if (parentKind == "TK#")
            gnUpdateTransCaptions(id, kind);
        else
            gnUpdateParcelCaptions(id, kind);
        gnSetGridView(false, false, true, true);
        // Attachments offer add, remove, edit and view; the last three were shown or not here,
        // while gnUpdateAttachmentGrid decides whether they are enabled.
        gnSetButtonView(true, true, true, true, true, false);
        gnUpdateAttachmentGrid(id, parentKind);
    } else if (kind == "TSK") {
        gnUpdateParcelCaptions(id, kind);
        // The captions come from the parcel, but the count label is written by the grid method, as
        // in the other branches that fill a grid.
        gnUpdateTransGrid(id);
        gnSetGridView(false, true, false, true);
        gnSetButtonView(true, false, true, false, false, false);
    } else if (kind == "TK#") {
        gnUpdateTaskControls(id);
        // The parent kind here is "TSK", not "PCL", so both grid methods read by transaction,
        // which is what the task's id needs.
        gnUpdateParcelGrid(id, GenealogyQueries::AllRoles, parentKind);
        gnUpdateAttachmentGrid(id, parentKind);
        gnSetGridView(true, false, true, false);
        // Hides the buttons even though the two grid methods may have enabled some of them.
        gnSetButtonView(false, false, false, false, false, false);
    }
}

void GenealogyPage::holdShownRows(const QString &kind, const QString &id, const QString &parentKind)
{
    if (!m_copy)
        return;
    // One node is shown at a time, so the former node's hold is given up first.
    m_copy->Release();
    const long owner = id.toLong();
    // The first list takes parcel ids and the second task ids. "PRT" under "TK#" with id 12 holds
    // task 12, while "PRT" under "PCL" with id 57 holds parcel 57. The test of the kind itself is
    // for "TK#", whose parent is "TSK".
    if (kind == "TK#" || parentKind == "TK#")
        m_copy->Hold({}, {owner});
    else
        m_copy->Hold({owner}, {});
}

bool GenealogyPage::shownRowsMayBeWritten(const QString &what)
{
    // Without a register copy there is nothing to compare with, and the write may go on.
    if (!m_copy || !m_copy->Changed())
        return true;
    // The clerk is told first, then the node is shown again with the current rows. The result is
    // false even after the reload, so the caller must drop a write that was based on the old rows.
    modMessaging::ShowInfo(m_state, m_copy->ChangedText(what));
    // The node may have left the tree meanwhile; then nothing is reloaded.
    if (QTreeWidgetItem *node = ShownNode())
        trvGenealogy_NodeClick(node);
    m_copy->Refreshed();
    return false;
}

void GenealogyPage::showParcelMenu(QTreeWidgetItem *node)
{
    QMenu menu(m_view.trvGenealogy);
    menu.setObjectName("mnuGenealogy");
    menu.setTitle("Genealogy Tab");
    QAction *locate = menu.addAction("Locate In Grid");
    locate->setObjectName("mnuGnLocate");
    // The id is taken before the menu runs, so the command does not read the node again
    // afterwards.
    const QString id = GenealogyTree::Id(node);
    // The menu opens where the clerk clicked.
    if (m_chrome.ShowPopupMenu(menu, m_view.trvGenealogy->viewport()->mapToGlobal(m_lastMousePos)) ==
            locate &&
        m_peers.parcels)
        m_peers.parcels->ParcelSelectSingleRow(id, false);
}

void GenealogyPage::SelectGenealogyParcelNode(const QString &parcelId)
{
    // Turns to the card and hides the grid buttons before reading, so this view is in place even
    // when the read fails.
    m_view.tabGnControls->setCurrentIndex(1);
    gnSetButtonView(false, false, false, false, false, false);
    try {
        fillCard(GenealogyWrites::WholeNumber(parcelId));
    } catch (const std::exception &e) {
        reportStandard(e, "frmStart.SelectGenealogyParcelNode");
    }
}

// ---- captions

void GenealogyPage::showRelSummary(const QString &caption)
{
    // A kind without an entry in the caption tables gives an empty text, which leaves the frame's
    // title as it was.
    if (!caption.isEmpty())
        m_view.fraGnRelSummary->setTitle(caption);
    // The two summary frames take turns; gnUpdateTaskControls makes the opposite change.
    m_view.fraGnTaskSummary->hide();
    m_view.fraGnRelSummary->show();
}

void GenealogyPage::gnUpdateParcelCaptions(const QString &parcelId, const QString &kind)
{
    static const QHash<QString, QString> captions = {{"PRT", "Parcel Parents"},
                                                     {"CHD", "Parcel Children"},
                                                     {"TSK", "Parcel Tasks"},
                                                     {"ATC", "Parcel Attachments"}};
    std::optional<QSqlRecord> row;
    try {
        // The frame is switched before the read, so it is already visible when a missing parcel is
        // reported.
        showRelSummary(captions.value(kind));
        row = GenealogyReads::ParcelRecord(m_state, GenealogyWrites::WholeNumber(parcelId));
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.gnUpdateParcelCaptions");
        return;
    }
    if (!row) {
        modMessaging::ShowWarning(m_state, "Parcel information for ID '" + parcelId + "' not found.");
        return;
    }
    // Each label on its own: a field without a definition leaves its label.
    auto set = [this](QLabel *label, const QString &column, const QString &value) {
        try {
            label->setText(fieldCaption(column) + ": " + value);
        } catch (const std::exception &) {
        }
    };
    set(m_view.lblGnRelParcel, m_state.colPin, pinText(row->value(m_state.colPin)));
    set(m_view.lblGnRelAcreage, m_state.colAcreage, text(m_state, row->value(m_state.colAcreage)));
    set(m_view.lblGnRelRemarks, m_state.colRemarks, text(m_state, row->value(m_state.colRemarks)));
    set(m_view.lblGnRelActive, m_state.colActive, text(m_state, row->value(m_state.colActive)));
}

void GenealogyPage::gnUpdateTransCaptions(const QString &taskId, const QString &kind)
{
    static const QHash<QString, QString> captions = {{"PRT", "Task Parents"},
                                                     {"CHD", "Task Children"},
                                                     {"CDO", "Task Condo Header"},
                                                     {"PVT", "Task Pivot Parcel"},
                                                     {"ATC", "Task Attachments"}};
    try {
        showRelSummary(captions.value(kind));
        const std::optional<TaskCaptionRow> row =
            GenealogyReads::TaskCaption(m_state, GenealogyWrites::WholeNumber(taskId));
        if (!row) {
            modMessaging::ShowWarning(m_state, "Task information for ID '" + taskId + "' not found.");
            return;
        }
        // The labels are shared with gnUpdateParcelCaptions: the acreage label now carries the
        // task type, the remarks label the date, and the active label the user.
        m_view.lblGnRelParcel->setText("Task ID: " + QString::number(row->id));
        m_view.lblGnRelAcreage->setText("Type: " + text(m_state, row->taskType));
        // The date and time as the grids show them.
        m_view.lblGnRelRemarks->setText("Date: " + RegionalDate::OfStored(text(m_state, row->timeOpen)));
        m_view.lblGnRelActive->setText("User: " + text(m_state, row->userName));
    } catch (const std::exception &e) {
        reportModule(e, "frmstart:gnUpdateTransCaptions", true);
    }
}

void GenealogyPage::gnUpdateTaskControls(const QString &taskId)
{
    try {
        m_view.fraGnRelSummary->hide();
        m_view.fraGnTaskSummary->show();
        const std::optional<TaskCaptionRow> row =
            GenealogyReads::TaskCaption(m_state, GenealogyWrites::WholeNumber(taskId));
        if (!row) {
            modMessaging::ShowInfo(m_state, "Task information for ID '" + taskId + "' not found.");
        } else {
            m_view.txtGnTaskType->setText(text(m_state, row->taskType));
            // findText gives -1 for a name that is not in the list, which leaves the combo without
            // a selection.
            QComboBox *users = m_view.cboGnTaskUser;
            // The list selects the row of the shown name, so that saving an
            // unchanged user writes the same user back.
            users->setCurrentIndex(users->findText(text(m_state, row->userName), Qt::MatchExactly));
            const QDate opened = GenealogyTree::DateOf(row->timeOpen);
            if (opened.isValid())
                m_view.dtGnTaskDate->setDate(opened);
            else
                m_view.dtGnTaskDate->SetBlank();
            // The opening time may be stored as a date and time or as text. Text is read through
            // DateText instead of the variant's own conversion, and a value that cannot be read
            // leaves the time empty.
            QDateTime when = row->timeOpen.toDateTime();
            if (row->timeOpen.typeId() == QMetaType::QString)
                when = DateText::ReadShown(text(m_state, row->timeOpen));
            m_view.dtGnTaskTime->setText(when.isValid() ? RegionalDate::Text(when.time()) : QString());
        }
        // Must stay after the filling, because setting the date, time and user can enable the
        // button. From here on it is enabled by the clerk's own changes.
        m_view.cmdGnSaveTask->setEnabled(false);
    } catch (const std::exception &e) {
        reportModule(e, "frmstart:gnUpdateTaskControls", true);
    }
}

// ---- grids

int GenealogyPage::currentRow(QTableView *grid) const
{
    const QModelIndex current = grid->currentIndex();
    // A grid without a current row gives -1, which callers must test before they address the
    // array.
    return current.isValid() ? current.row() : -1;
}

void GenealogyPage::gnUpdateParcelGrid(const QString &id, const QString &role, const QString &parentKind)
{
    try {
        // The query comes before BeginReBind, so a failed read leaves the rows and the model as
        // they were.
        const qint64 owner = GenealogyWrites::WholeNumber(id);
        const QList<RelativeRow> rows = parentKind != "PCL"
                                            ? GenealogyQueries::GetTransRelatives(m_state, owner, role)
                                            : GenealogyQueries::GetParcelRelatives(m_state, owner, role);
        // The key names whose rows these are. The same node shown again gives the same key and
        // keeps the selection, while another role under the same id gives a new one. It must come
        // before the array changes, because the model notes the old rows' keys here.
        m_parcelsModel->BeginReBind(parentKind + ':' + id + ':' + role);
        // Decided at each load from the field definition, since the active date may be a column of
        // dates or of text.
        m_parcelsModel->SetDateColumn(kParcelCaptions.indexOf("Date"), activeDateIsDate(m_state));
        m_gnParcels.ReDim(m_gnParcels.ColumnCount());
        int parents = 0, children = 0, others = 0;
        for (const RelativeRow &r : rows) {
            // Link rows are neither shown nor counted. One Parent, one Both, one Child and one
            // Link give three grid rows, with parents 2, children 1 and others 0.
            if (r.role != TransactionRole::Link) {
                m_gnParcels.AppendRows(1);
                const int at = m_gnParcels.UpperBound();
                // Follows kParcelCaptions column by column. The role stays a bare code for the
                // model to draw, and the two ids fill the hidden key columns.
                const QStringList cells = {pinText(r.pin),
                                           text(m_state, r.acreage),
                                           text(m_state, r.active),
                                           text(m_state, r.activeDate),
                                           r.role,
                                           QString::number(r.masterId),
                                           QString::number(r.transId)};
                for (int c = 0; c < cells.size(); ++c)
                    m_gnParcels.SetValue(at, c, cells.at(c));
            }
            // A Both row counts as a parent, so it is counted once in the total of all roles.
            if (r.role == TransactionRole::Parent || r.role == TransactionRole::Both)
                ++parents;
            else if (r.role == TransactionRole::Child)
                ++children;
            else if (r.role != TransactionRole::Link)
                ++others;
        }
        // The same rows read again keep the clerk's place; another's start on
        // their first row.
        const bool afresh = m_parcelsModel->ReBind();
        // The first column's caption and the count follow the role asked for, not the roles found.
        // All roles together give the sum of the three counters, 3 in the example above.
        if (role == TransactionRole::Child) {
            m_parcelsModel->SetCaption(0, "Children");
            m_view.lblGnRelDate->setText("Children Count: " + QString::number(children));
        } else if (role == TransactionRole::Parent) {
            m_parcelsModel->SetCaption(0, "Parents");
            m_view.lblGnRelDate->setText("Parent Count: " + QString::number(parents));
        } else if (role == TransactionRole::CondoHeader) {
            m_parcelsModel->SetCaption(0, "Condo Header");
            m_view.lblGnRelDate->setText("Condo Header Count: " + QString::number(others));
        } else if (role == TransactionRole::Pivot) {
            m_parcelsModel->SetCaption(0, "Pivot");
            m_view.lblGnRelDate->setText("Pivot Count: " + QString::number(others));
        } else if (role == GenealogyQueries::AllRoles) {
            m_parcelsModel->SetCaption(0, "Parcels");
            m_view.lblGnRelDate->setText("Parcel Count: " + QString::number(parents + children + others));
        }
        m_view.cmdGnRemove->setEnabled(m_gnParcels.Count() > 0);
        // A fresh start has no current row, so the first is made current; otherwise the model has
        // kept the clerk's place.
        if (afresh && m_gnParcels.Count() > 0)
            m_view.dgGnParcels->setCurrentIndex(m_parcelsModel->index(0, 0));
    } catch (const std::exception &e) {
        reportStandard(e, "frmStart.gnUpdateParcelGrid");
    }
}

void GenealogyPage::gnUpdateTransGrid(const QString &parcelId)
{
    try {
        const QList<ParcelTaskRow> rows =
            GenealogyQueries::GetTasks(m_state, GenealogyWrites::WholeNumber(parcelId));
        // The parcel id alone is enough as a key, because this grid shows nothing but a parcel's
        // tasks.
        m_tasksModel->BeginReBind(parcelId);
        // Emptied before the new rows come in, so that a failure further down does not leave the
        // former parcel's tasks remembered beside the new grid.
        m_tasksRead.clear();
        m_gnTasks.ReDim(m_gnTasks.ColumnCount());
        for (const ParcelTaskRow &r : rows) {
            m_gnTasks.AppendRows(1);
            const int at = m_gnTasks.UpperBound();
            m_gnTasks.SetValue(at, 0, QString::number(r.id));
            m_gnTasks.SetValue(at, 1, text(m_state, r.timeOpen));
            m_gnTasks.SetValue(at, 2, text(m_state, r.taskType));
            m_gnTasks.SetValue(at, 3, text(m_state, r.userName));
        }
        const bool afresh = m_tasksModel->ReBind();
        QList<qint64> taskIds;
        for (const ParcelTaskRow &r : rows)
            taskIds << qint64(r.id);
        // Keeps the state of exactly the tasks listed in the grid, taken after the rows are in
        // place.
        m_tasksRead = TaskAsRead::Of(m_state, taskIds);
        m_view.cmdGnRemove->setEnabled(!rows.isEmpty());
        m_view.lblGnRelDate->setText("Task Count: " + QString::number(rows.size()));
        if (afresh && !rows.isEmpty())
            m_view.dgGnTask->setCurrentIndex(m_tasksModel->index(0, 0));
    } catch (const std::exception &e) {
        reportModule(e, "modUtilities:gnUpdateTransGrid", false);
    }
}

void GenealogyPage::gnUpdateAttachmentGrid(const QString &id, const QString &parentKind)
{
    try {
        // The flag is true for a transaction: under "TK#" or "TSK" the id is a task's, and under
        // "PCL" a parcel's.
        const QList<AttachmentRow> rows =
            GenealogyReads::Attachments(m_state, parentKind != "PCL", GenealogyWrites::WholeNumber(id));
        m_docsModel->BeginReBind(parentKind + ':' + id);
        m_gnDocs.ReDim(m_gnDocs.ColumnCount());
        for (const AttachmentRow &r : rows) {
            m_gnDocs.AppendRows(1);
            const int at = m_gnDocs.UpperBound();
            m_gnDocs.SetValue(at, 0, r.name);
            m_gnDocs.SetValue(at, 1, r.typeName);
            m_gnDocs.SetValue(at, 2, text(m_state, r.dateAttached));
            // The File column says whether a path is stored, not whether the file exists: an empty
            // path gives "N", any other "Y".
            m_gnDocs.SetValue(at, 3, r.path.isEmpty() ? "N" : "Y");
            m_gnDocs.SetValue(at, 4, r.path);
            m_gnDocs.SetValue(at, 5, QString::number(r.id));
        }
        const bool afresh = m_docsModel->ReBind();
        m_view.lblGnRelDate->setText("Attachment Count: " + QString::number(rows.size()));
        // View, remove and edit need a row to work on, so an empty list disables all three.
        const bool any = !rows.isEmpty();
        m_view.cmdGnView->setEnabled(any);
        m_view.cmdGnRemove->setEnabled(any);
        m_view.cmdGnEdit->setEnabled(any);
        if (afresh && any)
            m_view.dgGnDocs->setCurrentIndex(m_docsModel->index(0, 0));
    } catch (const std::exception &e) {
        reportStandard(e, "frmStart.gnUpdateAttachmentGrid");
    }
}

void GenealogyPage::gnSetGridView(bool showParcels, bool showTask, bool showDocs, bool highlightRow)
{
    // Sets how rows can be selected and shows the grid in one step, so each branch below marks the
    // grids it wants and hides the others.
    auto mark = [](QTableView *grid, bool highlight) {
        grid->setSelectionMode(highlight ? QAbstractItemView::SingleSelection
                                         : QAbstractItemView::NoSelection);
        grid->setVisible(true);
    };
    QTableView *parcels = m_view.dgGnParcels, *docs = m_view.dgGnDocs, *tasks = m_view.dgGnTask;
    // With two grids at once neither takes a selection, whatever highlightRow says. The task node
    // uses this for its parcels and attachments.
    if (showParcels && showDocs) {
        mark(parcels, false);
        mark(docs, false);
        tasks->hide();
    } else if (showParcels) {
        mark(parcels, highlightRow);
        docs->hide();
        tasks->hide();
    } else if (showDocs) {
        // Attachments shown alone can always be selected, since their buttons act on the current
        // row; highlightRow is not read here.
        mark(docs, true);
        parcels->hide();
        tasks->hide();
    } else if (showTask) {
        // Reached only when neither parcels nor attachments are asked for.
        mark(tasks, highlightRow);
        docs->hide();
        parcels->hide();
    }
    // Page 0 holds the grids, so this also leaves the parcel card shown before.
    m_view.tabGnControls->setCurrentIndex(0);
}

void GenealogyPage::gnSetButtonView(bool showButtons, bool showAdd, bool showRemove, bool showEdit,
                                    bool showView, bool showTransEdit)
{
    // Each button is set before the row appears, so the former node's buttons do not flash up.
    // Only visibility is decided here; whether a button is enabled is left to the grid methods.
    if (showButtons) {
        m_view.cmdGnRemove->setVisible(showRemove);
        m_view.cmdGnEdit->setVisible(showEdit);
        m_view.cmdGnView->setVisible(showView);
        m_view.cmdGnAdd->setVisible(showAdd);
        m_view.cmdGnTransEdit->setVisible(showTransEdit);
        m_view.buttonRow->show();
    } else {
        // The remaining flags are not read in this case: the row and each of its five buttons are
        // hidden.
        m_view.buttonRow->hide();
        for (QPushButton *b :
             {m_view.cmdGnAdd, m_view.cmdGnRemove, m_view.cmdGnEdit, m_view.cmdGnView, m_view.cmdGnTransEdit})
            b->hide();
    }
}

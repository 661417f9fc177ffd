/*
 * Keeps the folder tree and the parcel grid in step: the event filter turns a mouse or key event
 * into a chosen node, trvCard_NodeClick has CreateChildNodes read its folders, and openFolder has
 * the grid show its parcels. The selected node is the tree's current item, the open one is
 * m_openFolderNode, and the two may differ. m_openFolderNode and m_pressedNode are plain pointers
 * to items the tree owns, so code that deletes items must reset them. InitCardTree builds the root
 * the other methods start from; a grid set before it is filled by that first opening.
 */
#include "parcels/CardTree.h"

#include "platform/system/ErrorNumbers.h"
#include "base/errors/ErrorBoundary.h"
#include "parcels/ChildFolderReader.h"
#include "parcels/CardFolderKey.h"
#include "parcels/FolderGrid.h"
#include "parcels/CardServices.h"
#include "parcels/FolderStatements.h"
#include "platform/ui/ImageList.h"
#include "platform/pin/PinGlyph.h"
#include "platform/ui/WaitCursor.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/ui/frmMenus.h"
#include "base/errors/modMessaging.h"

#include <QCursor>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

namespace {

// Only these three exact names count as opened; a node without a picture does not.
bool isOpenedImage(const QString &image)
{
    return image == QLatin1String("opened") || image == QLatin1String("openedlinked") ||
           image == QLatin1String("openedretired");
}

// Climbs from the node to the root, so the cost is the node's depth. A null node is inside
// nothing.
bool isAncestorOrSelf(const QTreeWidgetItem *ancestor, const QTreeWidgetItem *node)
{
    for (const QTreeWidgetItem *n = node; n; n = n->parent())
        if (n == ancestor)
            return true;
    return false;
}

} // namespace

CardTree::CardTree(ProgramState &state, QTreeWidget &trvCard, CardServices &services,
                   const MapSelection &mapSelection, QObject *parent)
    : QObject(parent), m_state(state), m_tree(trvCard), m_services(services), m_mapSelection(mapSelection)
{
    // Qt delivers mouse events of an item view to its viewport but key events to the view itself,
    // so the filter has to sit on both.
    m_tree.viewport()->installEventFilter(this);
    m_tree.installEventFilter(this);
    connect(&m_tree, &QTreeWidget::itemExpanded, this, &CardTree::onExpanded);
    connect(&m_tree, &QTreeWidget::itemCollapsed, this, &CardTree::trvCard_Collapse);
}

CardTree::~CardTree() = default;

QString CardTree::KeyOf(const QTreeWidgetItem *node)
{
    return CardNode::KeyOf(node);
}

QString CardTree::ImageOf(const QTreeWidgetItem *node)
{
    return CardNode::ImageOf(node);
}

// The name is stored beside the icon because the code later reads it back to tell opened from
// closed and to derive the next picture.
void CardTree::SetImage(QTreeWidgetItem *node, const QString &image)
{
    node->setData(0, ImageRole, image);
    node->setIcon(0, ImageList::Icon(image));
}

QTreeWidgetItem *CardTree::SelectedNode() const
{
    return m_tree.currentItem();
}

QTreeWidgetItem *CardTree::Node(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(&m_tree); *it; ++it)
        if (KeyOf(*it) == key)
            return *it;
    return nullptr;
}

QTreeWidgetItem *CardTree::addNode(QTreeWidgetItem *parent, const QString &key, const QString &caption,
                                   const QString &image)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&m_tree);
    node->setText(0, caption);
    node->setData(0, KeyRole, key);
    if (!image.isEmpty())
        SetImage(node, image);
    return node;
}

void CardTree::InitCardTree()
{
    // Clearing deletes the items, so both pointers must be dropped before anything reads them.
    m_tree.clear();
    m_openFolderNode = nullptr;
    m_pressedNode = nullptr;
    QTreeWidgetItem *root = addNode(nullptr, CardFolderKey::Root, m_state.county, QStringLiteral("world"));
    m_tree.setCurrentItem(root);
    m_openFolderNode = root;
    // The blank child gives the root something to expand until its folders are read;
    // CreateChildNodes replaces it.
    addNode(root, QString(), QString(), QString());
    trvCard_NodeClick(root);
}

void CardTree::onExpanded(QTreeWidgetItem *node)
{
    // CreateChildNodes expands the node itself, and that signal lands here; the flag keeps it from
    // reading the same folder twice.
    if (!m_loading)
        CreateChildNodes(node);
}

bool CardTree::CreateChildNodes(QTreeWidgetItem *node)
{
    if (!node)
        return true;
    try {
        FolderStatements sql(m_state, m_mapSelection);
        const QString key = KeyOf(node);
        const int deepest = sql.DeepestLevelIndex();
        WaitCursor wait;
        if (!node->isExpanded()) {
            m_loading = true;
            node->setExpanded(true);
            m_loading = false;
        }
        const CardFolderKey::Kind kind = CardFolderKey::KindOf(key);
        const int level = sql.LevelIndex(key);
        // Only the root and level folders above the deepest have folders to read. With a deepest
        // level of 4, levels 1 to 3 go on and level 4 returns true with nothing read, as do
        // Unknown and Map Selection.
        if (kind != CardFolderKey::Kind::Root &&
            !(kind == CardFolderKey::Kind::Level && level > 0 && level < deepest))
            return true;
        // A folder of level 2 gets children of level 3.
        const int childIndex = kind == CardFolderKey::Kind::Root ? sql.FirstLevelIndex() : level + 1;
        if (sql.ChildLevelIndex(key) < 1)
            return true;
        // The children are read afresh; an open folder among them is found
        // again by its key once they are back.
        const bool openInside =
            m_openFolderNode && m_openFolderNode != node && isAncestorOrSelf(node, m_openFolderNode);
        // The key is copied now because the item holding it is about to be deleted. Until the
        // folder is found again its parent stands in as the open one, so the pointer stays valid
        // even when the read fails or the folder is gone.
        const QString openKey = openInside ? KeyOf(m_openFolderNode) : QString();
        if (openInside)
            m_openFolderNode = node;
        // So is the selected folder, which the heading sort and the folder
        // commands go by.
        QTreeWidgetItem *selected = SelectedNode();
        const bool selectedInside = selected && selected != node && isAncestorOrSelf(node, selected);
        const QString selectedKey = selectedInside ? KeyOf(selected) : QString();
        // The pressed node may be one of the children deleted next.
        m_pressedNode = nullptr;
        // takeChildren only detaches the items and leaves them to the caller to delete.
        qDeleteAll(node->takeChildren());
        try {
            loadChildren(node, sql, childIndex);
        } catch (...) {
            // The folder is closed again with its stand-in child: the next
            // click or expand reads its folders afresh.
            qDeleteAll(node->takeChildren());
            addNode(node, kind == CardFolderKey::Kind::Root ? QString() : key + CardFolderKey::LoadingSuffix,
                    kind == CardFolderKey::Kind::Root ? QString() : QStringLiteral("Loading..."),
                    kind == CardFolderKey::Kind::Root ? QString() : QStringLiteral("closed"));
            {
                // Without the blocker the collapse signal would run trvCard_Collapse, which can
                // move the selection and open a folder in the grid.
                const QSignalBlocker quiet(&m_tree);
                node->setExpanded(false);
            }
            if (selectedInside)
                m_tree.setCurrentItem(node);
            // The outer handler reports the error and returns false, which tells trvCard_NodeClick
            // not to open the folder.
            throw;
        }
        if (openInside) {
            if (QTreeWidgetItem *again = Node(openKey)) {
                m_openFolderNode = again;
                SetImage(again, ImageOf(again).replace(QLatin1String("closed"), QLatin1String("opened")));
            }
        }
        if (selectedInside) {
            QTreeWidgetItem *again = Node(selectedKey);
            // A selected folder that did not come back leaves the selection on its parent.
            m_tree.setCurrentItem(again ? again : node);
        }
        layOutFolders();
        return true;
    } catch (const std::exception &e) {
        // Left set after an exception, the flag would make onExpanded ignore later expands.
        m_loading = false;
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.CreateChildNodes"),
                              {.notShown = QStringLiteral("the folder's folders")});
        return false;
    }
}

// The new folders take their lines and the scroll bar comes or goes now,
// not from the event loop after the folders were painted once already: an
// expand paints them once.
void CardTree::layOutFolders()
{
    // A tree that is not on screen has nothing to repaint, so the forced layout is skipped.
    if (!m_tree.isVisible())
        return;
    m_tree.doItemsLayout();
    // Setting the policy lays the scroll bars out at once; their range
    // change alone would do it from the event loop.
    m_tree.setVerticalScrollBarPolicy(m_tree.verticalScrollBarPolicy());
}

// Adds one node for each folder read. A child's key is the level's letter followed by the prefix,
// so letter "B" and prefix "0102" give "B0102"; its caption is the field's name and the folder's
// value.
void CardTree::loadChildren(QTreeWidgetItem *node, const FolderStatements &sql, int childIndex)
{
    const GlyphField &child = sql.Glyph().Fields().Item(childIndex);
    const QString letter = child.Letter();
    const bool hasChildren = childIndex < sql.DeepestLevelIndex();
    for (const ChildFolder &folder : ChildFolderReader(m_state, sql).Read(KeyOf(node))) {
        const QString childKey = letter + folder.prefix;
        QTreeWidgetItem *current = addNode(node, childKey, child.Name() + u' ' + folder.value, folder.image);
        if (hasChildren)
            addNode(current, childKey + CardFolderKey::LoadingSuffix, QStringLiteral("Loading..."),
                    QStringLiteral("closed"));
    }
    // Added after the level folders, so the two special folders stand last under the root.
    if (CardFolderKey::KindOf(KeyOf(node)) == CardFolderKey::Kind::Root) {
        addNode(node, CardFolderKey::Unknown, QStringLiteral("Unknown"), QStringLiteral("closedlinked"));
        addNode(node, CardFolderKey::MapSelection, QStringLiteral("Map Selection"),
                QStringLiteral("closedlinked"));
    }
}

void CardTree::switchOpenFolder(QTreeWidgetItem *node)
{
    // Closing comes before opening, so a node that is already the open one still ends with the
    // opened picture.
    ShowOpenFolderClosed();
    m_openFolderNode = node;
    // Only the word inside the name changes, so "closedlinked" becomes "openedlinked" and keeps
    // its kind.
    SetImage(node, ImageOf(node).replace(QLatin1String("closed"), QLatin1String("opened")));
}

bool CardTree::openFolder(QTreeWidgetItem *node)
{
    QTreeWidgetItem *shown = m_openFolderNode;
    // Remembered before the switch changes it. It may be a closed picture, when the grid was
    // showing search results, and a failed opening must bring back exactly that one.
    const QString shownImage = ImageOf(shown);
    // The grid shows the folder's picture as the tree does: opened.
    switchOpenFolder(node);
    // With no grid set, opening a folder is only a change of pictures.
    if (!m_grid)
        return true;
    m_grid->ClearFilterTexts();
    if (m_grid->OpenTreeViewFolder(node, QString(), -1))
        return true;
    // Undoes the switch in reverse: the refused folder is closed first, then the former one gets
    // its pointer, picture and selection back. This order also holds when both are the same node.
    ShowOpenFolderClosed();
    m_openFolderNode = shown;
    if (shown)
        SetImage(shown, shownImage);
    showOpenFolderAgain();
    return false;
}

void CardTree::showOpenFolderAgain()
{
    // A folder hidden in a collapsed one is not chosen again: the collapsed
    // one stays chosen, and a click on it opens it.
    if (isVisible(m_openFolderNode))
        m_tree.setCurrentItem(m_openFolderNode);
}

void CardTree::ShowOpenFolderClosed()
{
    // The node stays the open one and only its picture changes, which is what trvCard_NodeClick
    // tests, so a click opens it again. A name without "opened" is left as it is, so a second call
    // does no harm.
    if (m_openFolderNode)
        SetImage(m_openFolderNode,
                 ImageOf(m_openFolderNode).replace(QLatin1String("opened"), QLatin1String("closed")));
}

void CardTree::trvCard_NodeClick(QTreeWidgetItem *node)
{
    try {
        if (!node)
            return;
        // An expanded folder that already shows as opened is not read again; a right click on it
        // goes straight to the menu.
        if (!(node->isExpanded() && isOpenedImage(ImageOf(node)))) {
            // Typed values kept on the pages keep the folder the grid shows.
            if (!m_services.MayLeaveParcel()) {
                showOpenFolderAgain();
                m_lastMouseButton = 1;
                return;
            }
            // A folder whose folders or parcels could not be read (the clerk
            // was told once) is not opened: the tree goes back to the folder
            // the grid shows, and the same click tries it again.
            if (!node->isExpanded() && !CreateChildNodes(node)) {
                showOpenFolderAgain();
                m_lastMouseButton = 1;
                return;
            }
            if (!openFolder(node)) {
                m_lastMouseButton = 1;
                return;
            }
            // Runs only after the grid took the folder, so the task viewer does not move to a
            // folder that failed to open.
            m_services.UpdateTaskTabGrid(0, false);
        }
        if (m_lastMouseButton == 2) {
            // The recorded right button is used up by the menu it shows, so
            // a folder that the program opens later shows none.
            m_lastMouseButton = 1;
            showTreeMenu(node, QCursor::pos());
        }
    } catch (const std::exception &e) {
        // The button is reset here too, so that a failed right click leaves no menu waiting for
        // the next opening.
        m_lastMouseButton = 1;
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.trvCard_NodeClick"),
                              {.notShown = QStringLiteral("the folder's parcels")});
    }
}

void CardTree::showTreeMenu(QTreeWidgetItem *node, const QPoint &globalPos)
{
    const QString key = KeyOf(node);
    // The two special folders have no level to create or increment, and the state code "NM" gets
    // no tree menu at all.
    if (key == CardFolderKey::Unknown || key == CardFolderKey::MapSelection ||
        m_state.stateCode == QLatin1String("NM"))
        return;
    FolderStatements sql(m_state, m_mapSelection);
    const PinGlyph &glyph = sql.Glyph();
    frmMenus menus;
    // These entries are switched off whatever the folder's level is.
    for (const char *name : {"mnuForceParcel", "Separator1", "mnuUnlinkParcel", "Separator2", "Separator3",
                             "mnuChangeParcelType", "Separator4", "mnuGenealogyReport"})
        menus.SetVisible(QLatin1String(name), false);
    // Creating and incrementing exclude each other: folders above the deepest level offer a new
    // subfolder, the deepest ones offer new entries.
    const bool deepest = sql.IsDeepestLevel(key);
    menus.SetVisible(QStringLiteral("mnuCreateFolder"), !deepest);
    menus.SetVisible(QStringLiteral("mnuIncrementSingle"), deepest);
    menus.SetVisible(QStringLiteral("mnuIncrementMultiple"), deepest);
    if (deepest) {
        // A field named "Lot" gives "Increment Single Lot Entry" and "Increment Several Lot
        // Entries...".
        const QString q = glyph.Fields().Item(glyph.FieldIndex(m_state.parcelGlyph)).Name();
        menus.SetCaption(QStringLiteral("mnuIncrementSingle"),
                         QStringLiteral("Increment Single ") + q + " Entry");
        menus.SetCaption(QStringLiteral("mnuIncrementMultiple"),
                         QStringLiteral("Increment Several ") + q + " Entries...");
    } else {
        // The caption names the level below the clicked folder, so a folder of level 2 takes the
        // name of field 3.
        const int next = key == CardFolderKey::Root ? sql.FirstLevelIndex() : sql.LevelIndex(key) + 1;
        menus.SetCaption(QStringLiteral("mnuCreateFolder"),
                         QStringLiteral("Create ") + glyph.Fields().Item(next).Name() + " Folder");
    }
    // The call returns only after the command has run or the menu was dismissed, so the local
    // menus object lives long enough.
    m_services.ShowPopup(menus, globalPos);
}

// Tests whether every ancestor is expanded; the node's own expansion does not count. A null node
// is not visible.
bool CardTree::isVisible(QTreeWidgetItem *node) const
{
    for (QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        if (!p->isExpanded())
            return false;
    return node != nullptr;
}

void CardTree::trvCard_Collapse(QTreeWidgetItem *node)
{
    try {
        if (!node)
            return;
        // As the user sees it, the selection cannot stay in a hidden folder:
        // it moves up to the collapsed one.
        QTreeWidgetItem *selected = SelectedNode();
        if (selected && selected != node && isAncestorOrSelf(node, selected))
            m_tree.setCurrentItem(node);
        // The grid changes only when the collapse hid the open folder. Collapsing the open folder
        // itself, or one elsewhere in the tree, leaves the parcels shown.
        if (isVisible(m_openFolderNode))
            return;
        if (openFolder(node))
            m_services.UpdateTaskTabGrid(0, false);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.trvCard_Collapse"),
                              {.notShown = QStringLiteral("the folder's parcels")});
    }
}

void CardTree::RefreshTreeNode(const QString &key)
{
    QTreeWidgetItem *node = Node(key);
    // An unknown key is thrown to the caller as std::out_of_range and is not reported here.
    if (!node)
        throw std::out_of_range(
            (ErrorNumber::Text(ErrorNumber::ElementNotFound) + QStringLiteral(": ") + key).toStdString());
    QTreeWidgetItem *target = node;
    // A folder below the root is deleted and its parent opened in its place; the root itself is
    // kept.
    if (node->parent()) {
        target = node->parent();
        // Either pointer may name the folder being deleted or one inside it.
        m_pressedNode = nullptr;
        m_openFolderNode = nullptr;
        delete node;
    }
    target->setExpanded(true);
    m_tree.setCurrentItem(target);
    trvCard_NodeClick(m_tree.currentItem());
}

void CardTree::HideFolders()
{
    QTreeWidgetItem *root = m_tree.topLevelItem(0);
    if (!root)
        return;
    // The folders are only hidden, not deleted, so ShowHiddenFolders can bring them back without a
    // query and m_openFolderNode stays valid.
    m_foldersHidden = true;
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setHidden(true);
    // An unblocked collapse would run trvCard_Collapse, which opens the root in the grid when the
    // open folder lies below it.
    const QSignalBlocker quiet(&m_tree);
    root->setExpanded(false);
    m_tree.setCurrentItem(root);
}

void CardTree::ShowHiddenFolders()
{
    QTreeWidgetItem *root = m_tree.topLevelItem(0);
    if (!m_foldersHidden || !root)
        return;
    m_foldersHidden = false;
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setHidden(false);
    // Let go of meanwhile (a click on the root that failed): read afresh.
    if (root->childCount() == 1 && KeyOf(root->child(0)).isEmpty()) {
        CreateChildNodes(root);
        return;
    }
    {
        // Unblocked, the expand would reach onExpanded and read the folders that were just shown
        // again.
        const QSignalBlocker quiet(&m_tree);
        root->setExpanded(true);
    }
    showOpenFolderAgain();
}

// Adds the deepest-level folder of the PIN beside the selected one, without selecting or opening
// it.
void CardTree::CreateBlockFolder(const QString &pin)
{
    try {
        FolderStatements sql(m_state, m_mapSelection);
        const GlyphField &field = sql.Glyph().Fields().Item(sql.DeepestLevelIndex());
        const int s = field.StartPosition(), e = field.EndPosition();
        QTreeWidgetItem *selected = SelectedNode();
        if (!selected)
            return;
        const QString prefix = CardFolderKey::Prefix(KeyOf(selected));
        // Positions count from 1. With s = 5, e = 7 and PIN "0102003", a selected prefix "0102001"
        // passes, since it shares "0102" and differs after it. "0102003" is the folder itself and
        // "0103001" belongs under another parent, so both stop here.
        if (prefix == pin.left(e) || prefix.left(s - 1) != pin.left(s - 1))
            return;
        const QString key = field.KeyPrefix() + pin.left(e);
        if (Node(key))
            return; // the folder is there already
        QTreeWidgetItem *parent = selected->parent();
        if (!parent)
            return;
        auto *node = new QTreeWidgetItem;
        // The start counts from 1 and mid from 0: start 5 and length 3 take "003" from "0102003".
        node->setText(0, field.Name() + u' ' + pin.mid(field.DatabaseStart() - 1, field.DatabaseLength()));
        node->setData(0, KeyRole, key);
        SetImage(node, QStringLiteral("closed"));
        parent->insertChild(parent->indexOfChild(selected) + 1, node);
        // Sorts the siblings by caption. The items are moved, not made anew, so pointers to them
        // stay valid.
        parent->sortChildren(0, Qt::AscendingOrder);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("frmStart.CreateBlockFolder"),
                              {.form = ErrorBoundary::Form::Qualified});
    }
}

// Goes by the selected folder, not the open one. No selection, a special folder and an error all
// give an empty string.
QString CardTree::GetSelectedTreePin()
{
    try {
        const QString key = KeyOf(SelectedNode());
        if (key.isEmpty() || CardFolderKey::IsSpecial(key))
            return QString();
        return CardFolderKey::Prefix(key);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Function,
                              QStringLiteral("frmStart.GetSelectedTreePin"));
        return QString();
    }
}

bool CardTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_tree && event->type() == QEvent::KeyPress)
        return keyPress(static_cast<QKeyEvent *>(event));
    if (watched != m_tree.viewport())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Any button other than left or right is recorded as 4, so it opens a folder without
        // showing the menu.
        m_lastMouseButton = mouse->button() == Qt::RightButton  ? 2
                            : mouse->button() == Qt::LeftButton ? 1
                                                                : 4;
        QTreeWidgetItem *node = m_tree.itemAt(mouse->position().toPoint());
        // A press left of the item's rectangle is on its indentation or expand arrow. It is not
        // remembered as pressed, so the release does not open the folder.
        const bool onBranch = node && mouse->position().x() < m_tree.visualItemRect(node).left();
        m_pressedNode = onBranch ? nullptr : node;
        // A right press selects at once, before the release that opens the folder and shows the
        // menu.
        if (m_pressedNode && mouse->button() == Qt::RightButton)
            m_tree.setCurrentItem(m_pressedNode);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QTreeWidgetItem *node = m_tree.itemAt(mouse->position().toPoint());
        QTreeWidgetItem *pressed = m_pressedNode;
        // Cleared before the click is handled, because that may delete and reread nodes.
        m_pressedNode = nullptr;
        // Press and release must meet on the same node; dragging off it cancels the click.
        if (node && node == pressed) {
            m_tree.setCurrentItem(node);
            trvCard_NodeClick(node);
        }
    }
    // The tree still gets the mouse event for its own handling.
    return false;
}

bool CardTree::keyPress(QKeyEvent *event)
{
    // A key press that arrives while the tree is handling one passes straight through, so the two
    // do not nest.
    if (m_inKeyPress)
        return false;
    // The tree moves its highlight (arrow keys, Home, End, Page Up/Down, a
    // typed letter); when another folder is then the chosen one, it opens
    // as by a left click. A key the tree leaves unaccepted still goes on to
    // its parents.
    QTreeWidgetItem *before = m_tree.currentItem();
    m_inKeyPress = true;
    // Calling event() directly goes past the event filters, which would lead back here. The cast
    // is needed because the function is public in QObject but protected in the widget classes.
    static_cast<QObject &>(m_tree).event(event);
    m_inKeyPress = false;
    QTreeWidgetItem *after = m_tree.currentItem();
    if (after && after != before) {
        m_lastMouseButton = 1;
        trvCard_NodeClick(after);
    }
    // The tree has had the key already; returning false would deliver it a second time.
    return true;
}

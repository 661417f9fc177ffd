/*
 * Keeps the tree of folders and parcels in which parcels are ticked, reading each level from the
 * database when its folder is first expanded. Build adds the root and the first folder level,
 * opens the folders of the parcels already chosen and marks them. After that NodeExpanded and
 * NodeClick drive the tree, while signals ask the view to follow what the code itself expands or
 * selects. A node's image name is state as well as picture: it tells folders, ticked parcels and
 * locked ones apart. m_keys finds nodes by key, and m_collection holds them in the order they were
 * added, which counting and range ticking rely on.
 */
#include "parcels/ParcelPickList.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/QueryRows.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/ui/ImageList.h"
#include "platform/pin/PinGlyph.h"
#include "platform/pin/PinGlyphs.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/WaitCursor.h"
#include "platform/db/SqlDialect.h"
#include "parcels/PinSegmentHelpers.h"
#include "base/errors/ErrorBoundary.h"
#include "base/errors/ErrorText.h"
#include "base/state/ProgramState.h"
#include "base/sql/ProjectSql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

namespace {

// Marks a folder whose children were not read yet: AddChildNodes compares the first child's text
// with it, so the nodes must be created with this same constant.
const QString kPlaceholder = QStringLiteral("Loading...");

QChar levelLetter(int index)
{
    return QChar(64 + index);
}

} // namespace

ParcelPickList::ParcelPickList(ProgramState &state, QObject *parent)
    : QObject(parent), m_state(state), m_sql(ProjectSql(state).FailingAs(ErrorNumber::NoSuchTable)),
      m_model(new QStandardItemModel(this))
{
}

ParcelPickList::~ParcelPickList() = default;

// Throws instead of using a missing format; the methods that call it turn the error into a
// message.
const PinGlyph &ParcelPickList::glyph() const
{
    if (!m_state.pinGlyphs)
        throw ProgramError(ErrorNumber::ObjectNotSet);
    return m_state.pinGlyphs->Item(QStringLiteral("Database"));
}

QStandardItem *ParcelPickList::addNode(QStandardItem *parent, const QString &key, const QString &text,
                                       const QString &image)
{
    // Checked before the node is created, so a repeated key leaves the tree and the lists
    // unchanged. Nodes with an empty key may repeat, but Node cannot find them.
    if (!key.isEmpty() && m_keys.contains(key))
        throw ProgramError(ErrorNumber::KeyNotUnique);
    auto *node = new QStandardItem(text);
    node->setEditable(false);
    node->setData(key, KeyRole);
    setImage(node, image);
    if (parent)
        parent->appendRow(node);
    else
        m_model->appendRow(node);
    // The model owns the node from here on; m_keys and m_collection hold bare pointers, so a node
    // must be taken out through removeNode.
    if (!key.isEmpty())
        m_keys.insert(key, node);
    m_collection << node;
    return node;
}

void ParcelPickList::setImage(QStandardItem *node, const QString &image)
{
    // The name is stored beside the icon because NodeClick, recount and SelectedIds decide by it,
    // and it cannot be read back from an icon.
    node->setData(image, ImageRole);
    node->setData(image.isEmpty() ? QIcon() : ImageList::Icon(image), Qt::DecorationRole);
}

// Image and tick change together: recount goes by the image, SelectedIds by both.
void ParcelPickList::setTicked(QStandardItem *node, const QString &image, bool tick)
{
    setImage(node, image);
    node->setData(tick, TickRole);
}

// Every pointer to the node is dropped first, because removeRow deletes it. Its children are not
// taken out of the lists, so pass only a node without children, such as the placeholder.
void ParcelPickList::removeNode(QStandardItem *node)
{
    const QString key = node->data(KeyRole).toString();
    if (!key.isEmpty())
        m_keys.remove(key);
    m_collection.removeOne(node);
    m_expanded.removeOne(node);
    if (m_anchorNode == node)
        m_anchorNode = nullptr;
    if (m_selected == node)
        m_selected = nullptr;
    // parent() is null for a top-level node, whose row belongs to the invisible root.
    QStandardItem *parent = node->parent() ? node->parent() : m_model->invisibleRootItem();
    parent->removeRow(node->row());
}

QStandardItem *ParcelPickList::Node(const QString &key) const
{
    return m_keys.value(key, nullptr);
}

QString ParcelPickList::ImageOf(const QStandardItem *node) const
{
    return node ? node->data(ImageRole).toString() : QString();
}

bool ParcelPickList::TickOf(const QStandardItem *node) const
{
    return node && node->data(TickRole).toBool();
}

bool ParcelPickList::IsExpanded(QStandardItem *node) const
{
    return m_expanded.contains(node);
}

// The order matters: a parcel has a node only once OpenFolder has read its folder. OpenFolder also
// appends the disabled ids to checkedIds, so those parcels are first marked "Checked" and then
// locked by the last call. The caller's list stays longer afterwards.
void ParcelPickList::Build(QStringList &checkedIds, const QStringList &disabledIds)
{
    addNode(nullptr, QStringLiteral("ROOT"), m_state.county, QStringLiteral("World"));
    CreateAreaFolders();
    OpenFolder(checkedIds, &disabledIds);
    markParcels(checkedIds, QStringLiteral("Checked"));
    markParcels(disabledIds, QStringLiteral("CheckedDisabled"));
}

// Id 42 is looked up as "P42". An id without a node throws; neither this method nor Build catches
// that, so it reaches Build's caller with the earlier ids already marked.
void ParcelPickList::markParcels(const QStringList &ids, const QString &image)
{
    for (const QString &id : ids) {
        QStandardItem *node = Node(QStringLiteral("P") + id);
        if (!node)
            throw ProgramError(ErrorNumber::ObjectNotSet);
        setTicked(node, image, true);
    }
}

void ParcelPickList::CreateAreaFolders()
{
    try {
        const PinGlyph &format = glyph();
        const GlyphField &field = format.Fields().Item(format.FieldIndex(m_state.initialGranularity));
        const QString F = field.Name();
        const QString b = QString::number(field.DatabaseStart());
        const QString l = QString::number(field.DatabaseLength());
        const QString e = QString::number(field.EndPosition());
        // DATALENGTH counts bytes, so a PIN of 10 characters measures 10 or 20 depending on the
        // column's type; the query accepts both and skips PINs of other lengths.
        const QString n = QString::number(format.Length());
        // The segment's name is the format's own, and the alias beside it is quoted alike.
        const QString sql = m_sql.Filled("SELECT DISTINCT {colStatus}, {colActive}, SUBSTRING({colPin}, ") +
                            b + QStringLiteral(",") + l + QStringLiteral(") AS ") + m_sql.Quoted(F) +
                            m_sql.Filled(", SUBSTRING({colPin}, 1,") + e + QStringLiteral(") AS ") +
                            m_sql.Quoted(QStringLiteral("Key")) +
                            m_sql.Filled(" FROM {tblParcels} WHERE DATALENGTH({colPin}) IN (") + n +
                            QStringLiteral(",") + QString::number(2 * format.Length()) +
                            m_sql.Filled(") ORDER BY SUBSTRING({colPin},") + b + QStringLiteral(", ") + l +
                            QStringLiteral(")");
        // The areas hang under the first top-level node, so Build must have added the root before.
        QStandardItem *root = m_model->item(0);
        const QString letter = m_state.initialGranularity.left(1);
        QSqlQuery query = m_sql.Select(m_sql.Convert(sql));
        QString previous;
        while (QueryRows::Next(query)) {
            const QString value = m_state.sqlDialect->VariantToText(query.value(F));
            // The rows are distinct by status and activity too, so area 01 with active and
            // inactive parcels comes twice. The rows are sorted by area, so comparing with the
            // previous one is enough, and the repeated key would make addNode throw. An empty
            // value equals the initial `previous` and gets no folder.
            if (value == previous)
                continue;
            const QString key =
                letter + m_state.sqlDialect->VariantToText(query.value(QStringLiteral("Key")));
            QStandardItem *folder =
                addNode(root, key, F + QLatin1Char(' ') + value, QStringLiteral("FolderClosed"));
            // Gives the folder a child, without which it could not be expanded to read its real
            // content.
            addNode(folder, QString(), kPlaceholder, QString());
            previous = value;
        }
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmSelectParcels.CreateAreaFolders"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the pick list's folders")});
    }
}

void ParcelPickList::NodeExpanded(QStandardItem *node)
{
    if (!node)
        return;
    // A node is listed once at most, since NodeCollapsed removes a single entry.
    if (!m_expanded.contains(node))
        m_expanded << node;
    AddChildNodes(node);
}

// The children stay in the tree, so expanding the folder again reads nothing.
void ParcelPickList::NodeCollapsed(QStandardItem *node)
{
    m_expanded.removeOne(node);
}

void ParcelPickList::AddChildNodes(QStandardItem *node)
{
    // The hourglass shows on every expansion, also of a folder read before.
    WaitCursor wait;
    try {
        // A first child other than the placeholder means that the folder was read before. The root
        // stops here too, as its children are the areas themselves.
        if (!node || !node->hasChildren() || node->child(0)->text() != kPlaceholder)
            return;
        const QString key = node->data(KeyRole).toString();
        // The key's first letter is the level: "B0102" gives 66 - 64 = 2.
        const int level = key.left(1).toUpper().at(0).unicode() - 64;
        const int deepest = glyph().FieldIndex(m_state.maxGranularity);
        // With a deepest level of 3, a folder of level 2 gets the folders of level 3, and one of
        // level 3 gets its parcels.
        if (level + 1 > deepest)
            loadParcels(node, level);
        else
            loadFolders(node, level + 1);
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmSelectParcels.AddChildNodes"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the pick list's folders")});
    }
}

void ParcelPickList::loadParcels(QStandardItem *node, int level)
{
    Q_UNUSED(level);
    // The folder's key holds the stored PIN's prefix after its level letter;
    // it is matched whole, literals included.
    const QString prefix = node->data(KeyRole).toString().mid(1);
    const QString P = m_state.colPin;
    const QString I = m_state.colParcelID;
    const QString sql =
        m_sql.Filled("SELECT DISTINCT {colPin}, {colParcelID} FROM {tblParcels} WHERE {colPin} LIKE '") +
        m_sql.LikeStart(prefix) + QStringLiteral("'") + m_sql.Filled(" ORDER BY {colPin}");
    QSqlQuery query = m_sql.Select(m_sql.Convert(sql));
    // Removed after the query was made, so if Select throws, the placeholder stays and the next
    // expansion tries again.
    removeNode(node->child(0));
    while (QueryRows::Next(query)) {
        const QString id = m_state.sqlDialect->VariantToText(query.value(I));
        const QString pin = m_state.sqlDialect->PinToText(query.value(P));
        QStandardItem *parcel =
            addNode(node, QStringLiteral("P") + id, modUtilities::FormatPinForDisplay(m_state, pin),
                    QStringLiteral("UnChecked"));
        parcel->setData(false, TickRole);
        // SelectedIds returns this id; folders and the root carry none.
        parcel->setData(id, TagRole);
    }
}

void ParcelPickList::loadFolders(QStandardItem *node, int childLevel)
{
    const GlyphField &field = glyph().Fields().Item(childLevel);
    const QString F = field.Name();
    const QString b = QString::number(field.DatabaseStart());
    const QString l = QString::number(field.DatabaseLength());
    const QString e = QString::number(field.EndPosition());
    const int n = glyph().Length();
    const QString prefix = node->data(KeyRole).toString().mid(1);
    const QString sql =
        m_sql.Filled("SELECT DISTINCT SUBSTRING({colPin}, 1, ") + e + QStringLiteral(") AS ") +
        m_sql.Quoted(QStringLiteral("Key")) + m_sql.Filled(", SUBSTRING({colPin}, ") + b +
        QStringLiteral(", ") + l + QStringLiteral(") AS ") + m_sql.Quoted(F) +
        m_sql.Filled(" FROM {tblParcels} WHERE DATALENGTH({colPin}) IN (") + QString::number(n) +
        QStringLiteral(",") + QString::number(2 * n) + m_sql.Filled(") AND {colPin} LIKE '") +
        m_sql.LikeStart(prefix) + QStringLiteral("'") + m_sql.Filled(" ORDER BY SUBSTRING({colPin}, ") + b +
        QStringLiteral(", ") + l + QStringLiteral(")");
    QSqlQuery query = m_sql.Select(m_sql.Convert(sql));
    removeNode(node->child(0));
    const QChar letter = levelLetter(childLevel);
    while (QueryRows::Next(query)) {
        // The key holds the PIN from its start to the end of this level, not just the segment:
        // below "B0102" stands "C010203", the form OpenFolder asks for.
        const QString key = letter + m_state.sqlDialect->VariantToText(query.value(QStringLiteral("Key")));
        const QString value = m_state.sqlDialect->VariantToText(query.value(F));
        QStandardItem *folder =
            addNode(node, key, F + QLatin1Char(' ') + value, QStringLiteral("FolderClosed"));
        addNode(folder, key + QStringLiteral("loading"), kPlaceholder, QStringLiteral("FolderClosed"));
    }
}

// Extends the caller's `ids` by `moreIds`. An id that is no number ends the whole run with a
// message, while a blank one or one without a parcel is passed over.
void ParcelPickList::OpenFolder(QStringList &ids, const QStringList *moreIds)
{
    try {
        if (moreIds)
            ids << *moreIds;
        const PinGlyph &format = glyph();
        const int first = format.FieldIndex(m_state.initialGranularity);
        const int deepest = format.FieldIndex(m_state.maxGranularity);
        const QString P = m_state.colPin;
        for (const QString &id : ids) {
            if (id.trimmed().isEmpty())
                continue;
            bool isNumber = false;
            const qlonglong parcelId = id.trimmed().toLongLong(&isNumber);
            if (!isNumber)
                throw ProgramError(ErrorNumber::TypeMismatch);
            QString pin;
            bool found = false;
            {
                // The inner block ends this query before SelectID runs queries of its own to load
                // folders.
                QSqlQuery query = m_sql.Select(
                    m_sql.Statement(
                        "SELECT {colParcelID},{colPin} FROM {tblParcels} WHERE {colParcelID} = ?"),
                    {parcelId});
                if (QueryRows::Next(query)) {
                    found = true;
                    pin = m_state.sqlDialect->PinToText(query.value(P));
                }
            }
            if (!found)
                continue;
            // Goes from the top down, as a folder's node exists only after its parent was read:
            // with levels ending at 2, 4 and 6, the PIN 0102030007 opens A01, B0102 and C010203.
            for (int v = first; v <= deepest; ++v)
                SelectID(levelLetter(v) + pin.left(format.Fields().Item(v).EndPosition()));
        }
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmSelectParcels.OpenFolder"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the pick list's parcels")});
    }
}

// Reports its own errors, so after a missing folder OpenFolder still goes on to the next level.
void ParcelPickList::SelectID(const QString &key)
{
    try {
        QStandardItem *node = Node(key);
        if (!node)
            throw ProgramError(ErrorNumber::ObjectNotSet);
        // A node with children is done once expanded; one without must also be the selected one.
        if (!node->hasChildren()) {
            if (m_selected == node && IsExpanded(node))
                return;
        } else if (IsExpanded(node)) {
            return;
        }
        if (!IsExpanded(node)) {
            m_expanded << node;
            AddChildNodes(node);
            emit expandRequested(node);
        }
        m_selected = node;
        emit selectRequested(node);
        // A folder is expanded by now, so for it this call returns without changing anything.
        NodeClick(m_selected, false);
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmSelectParcels.SelectID"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the pick list's parcels")});
    }
}

void ParcelPickList::NodeClick(QStandardItem *node, bool shiftDown)
{
    try {
        if (!node)
            throw ProgramError(ErrorNumber::ObjectNotSet);
        const QString image = ImageOf(node);
        if (image.contains(QLatin1String("Folder"))) {
            if (!IsExpanded(node)) {
                m_expanded << node;
                AddChildNodes(node);
                emit expandRequested(node);
            }
            return;
        }
        // A locked parcel keeps its tick and does not become the anchor of a range.
        if (image == QLatin1String("CheckedDisabled"))
            return;
        if (!m_anchorNode)
            m_anchorNode = node;
        // With Shift held the clicked parcel is not toggled; it can only take over the anchor's
        // state below. A first click with Shift therefore just sets the anchor.
        if (!shiftDown) {
            const bool tick = image != QLatin1String("Checked");
            setTicked(node, tick ? QStringLiteral("Checked") : QStringLiteral("UnChecked"), tick);
        }
        // A range stays within one folder. loadParcels adds a folder's parcels in one run, so the
        // stretch of m_collection between two of them holds no other nodes.
        if (m_anchorNode != node && m_anchorNode->parent() == node->parent() && shiftDown) {
            const QString anchorImage = ImageOf(m_anchorNode);
            const int from = static_cast<int>(m_collection.indexOf(m_anchorNode));
            const int to = static_cast<int>(m_collection.indexOf(node));
            const int step = from < to ? 1 : -1;
            // Leaves out the anchor and includes the clicked node: from 10 to 7 it visits 9, 8 and
            // 7. The nodes take the anchor's state rather than being toggled, and locked ones are
            // skipped.
            for (int i = from + step; i != to + step; i += step) {
                QStandardItem *walked = m_collection.at(i);
                if (ImageOf(walked) != QLatin1String("CheckedDisabled"))
                    setTicked(walked, anchorImage, anchorImage == QLatin1String("Checked"));
            }
        }
        recount();
        // Moves with every click that gets this far, so the next Shift click extends from here.
        m_anchorNode = node;
    } catch (const ProgramError &e) {
        ErrorBoundary::Report(
            m_state, e, QStringLiteral("frmSelectParcels.trvPinList_NodeClick"),
            {.kind = ErrorText::Kind::Sub, .notShown = QStringLiteral("the pick list's parcels")});
    }
}

// Counts anew from the images, which leaves out locked parcels, and emits even when the number is
// unchanged.
void ParcelPickList::recount()
{
    long count = 0;
    for (const QStandardItem *node : m_collection)
        if (ImageOf(node) == QLatin1String("Checked"))
            ++count;
    m_tickCount = count;
    emit tickCountChanged(count);
}

// The ids come in the order the nodes were added, not in the order they were ticked, as in
// "12,15"; with nothing ticked the text is empty.
QString ParcelPickList::SelectedIds(long *count) const
{
    QString ids;
    long taken = 0;
    for (const QStandardItem *node : m_collection) {
        if (!TickOf(node) || ImageOf(node) == QLatin1String("CheckedDisabled"))
            continue;
        const QString tag = node->data(TagRole).toString();
        // The root comes first in m_collection and has no id, so when ticked it leaves `ids` empty
        // and causes no leading comma.
        ids = ids.isEmpty() ? tag : ids + QLatin1Char(',') + tag;
        // Only parcels count: a ticked county root carries no id.
        if (!tag.isEmpty())
            ++taken;
    }
    if (count)
        *count = taken;
    return ids;
}

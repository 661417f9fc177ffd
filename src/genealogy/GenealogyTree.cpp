/*
 * Builds the genealogy tree one level at a time from the tags its nodes carry. AddRoot places a
 * parcel with a placeholder below it; when a node is expanded, AddGenealogyChildNodes reads the
 * kind and id out of its tag, and for some kinds the parent's kind too, queries the database and
 * adds tagged children that can be expanded in their turn. The tag is thus the link between a node
 * and its rows. Stored dates are parsed by hand first, with Qt's own parsing as the fallback.
 */
#include "genealogy/GenealogyTree.h"

#include "platform/system/RegionalDate.h"

#include "genealogy/GenealogyQueries.h"
#include "genealogy/GenealogyReads.h"
#include "genealogy/GenealogyWrites.h"
#include "base/state/ProgramState.h"
#include "platform/ui/ImageList.h"
#include "platform/db/SqlDialect.h"

#include <QDateTime>
#include <QTreeWidget>

namespace {

// Marks a node that must not get a placeholder.
constexpr int NoExpandRole = Qt::UserRole + 1;

} // namespace

GenealogyTree::GenealogyTree(ProgramState &state, QTreeWidget *tree, FormatPin formatPin)
    : m_state(state), m_tree(tree), m_formatPin(std::move(formatPin))
{
}

QString GenealogyTree::Tag(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

QString GenealogyTree::ParentKind(const QTreeWidgetItem *node)
{
    return node && node->parent() ? Kind(node->parent()) : QString();
}

namespace {

// The date of a stored "yyyy-MM-dd HH:mm:ss" text; invalid for any other text.
// Read without a QDateTime, whose local time consults the time zone (and
// reads its file) for every task of the tree.
QDate storedDate(const QString &text)
{
    // The length test comes first, so at() stays within the text; what follows the 19th character,
    // such as fractions of a second, is ignored.
    if (text.size() < 19 || text.at(10) != u' ' || text.at(4) != u'-' || text.at(7) != u'-' ||
        text.at(13) != u':' || text.at(16) != u':')
        return {};
    // Gives -1 as soon as a character is not a digit, which the tests below catch as a negative
    // number; "07" gives 0, then 0 * 10 + 7 = 7.
    auto number = [&text](qsizetype from, qsizetype length) {
        int n = 0;
        for (qsizetype i = from; i < from + length; ++i) {
            if (!text.at(i).isDigit())
                return -1;
            n = n * 10 + text.at(i).digitValue();
        }
        return n;
    };
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return {};
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // QDate itself rejects an impossible day: 2023-02-30 passes the digit tests but comes out
    // invalid.
    return year < 0 || month < 0 || day < 0 ? QDate() : QDate(year, month, day);
}

} // namespace

QDate GenealogyTree::DateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QDate date = storedDate(value.toString());
        if (date.isValid())
            return date;
    } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        return value.toDate();
    }
    QDateTime when = value.toDateTime();
    // Text that storedDate refused is parsed again here, whatever toDateTime made of it: first its
    // leading 19 characters in the stored form, then the whole as an ISO date, so "2024-03-05"
    // still gives a date.
    if (!when.isValid() || value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        when = QDateTime::fromString(text.left(19), "yyyy-MM-dd HH:mm:ss");
        if (!when.isValid())
            when = QDateTime::fromString(text, Qt::ISODate);
    }
    return when.date();
}

QString GenealogyTree::ShortDate(const QVariant &value)
{
    const QDate date = DateOf(value);
    return date.isValid() ? RegionalDate::Text(date) : value.toString();
}

QTreeWidgetItem *GenealogyTree::add(QTreeWidgetItem *parent, const QString &text, const QString &image,
                                    const QString &tag)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    node->setText(0, text);
    node->setData(0, Qt::UserRole, tag);
    if (!image.isEmpty()) {
        // Each picture is drawn once, not for every node.
        auto icon = m_icons.constFind(image);
        if (icon == m_icons.constEnd())
            icon = m_icons.insert(image, ImageList::Icon(image));
        node->setIcon(0, *icon);
    }
    return node;
}

QTreeWidgetItem *GenealogyTree::AddRoot(const QString &pin, qint64 parcelId)
{
    QTreeWidgetItem *node = add(nullptr, m_formatPin(pin), "Parcel", "PCL" + QString::number(parcelId));
    new QTreeWidgetItem(node, QStringList{Placeholder});
    return node;
}

// Walks from the node itself up to the root and compares whole tags. Group nodes on the way carry
// other kinds, so PRT12 is not taken for the parcel PCL12.
bool GenealogyTree::isAncestorParcel(const QTreeWidgetItem *node, qint64 id)
{
    const QString tag = "PCL" + QString::number(id);
    for (const QTreeWidgetItem *n = node; n; n = n->parent())
        if (Tag(n) == tag)
            return true;
    return false;
}

void GenealogyTree::addParcel(QTreeWidgetItem *parent, const QVariant &pin, qint64 id, bool checkRepeat)
{
    QString text = m_formatPin(m_state.sqlDialect->PinToText(pin));
    const bool repeat = checkRepeat && isAncestorParcel(parent, id);
    if (repeat)
        text += RepeatNote();
    QTreeWidgetItem *node = add(parent, text, "Parcel", "PCL" + QString::number(id));
    // AddGenealogyChildNodes reads this flag when it hands out placeholders, so a repeat stays
    // without one.
    node->setData(0, NoExpandRole, repeat);
}

TransactionRole GenealogyTree::RoleOf(const QString &kind)
{
    if (kind == "PRT")
        return TransactionRole::Parent;
    if (kind == "CHD")
        return TransactionRole::Child;
    return kind == "CDO" ? TransactionRole::CondoHeader : TransactionRole::Pivot;
}

void GenealogyTree::AddGenealogyChildNodes(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The old children are deleted, so pointers to them kept elsewhere are dangling after this
    // call.
    qDeleteAll(node->takeChildren());
    const QString kind = Kind(node);
    const QString id = Id(node);
    const QString parentKind = ParentKind(node);
    if (kind == "PCL") {
        add(node, "Parents", "Parents", "PRT" + id);
        add(node, "Children", "Children", "CHD" + id);
        add(node, "Tasks", "SplitOld", "TSK" + id);
        add(node, "Attachments", "Attachments", "ATC" + id);
    } else if (kind == "PRT" || kind == "CHD" || kind == "CDO" || kind == "PVT") {
        const qint64 owner = GenealogyWrites::WholeNumber(id);
        const QString role = Code(RoleOf(kind));
        // The same group kinds stand below a parcel and below a task, and the id is the parcel's
        // or the task's accordingly. Only a parcel's lists are checked for repeated ancestors;
        // those of a task are added without the check.
        const bool ofParcel = parentKind == "PCL" && (kind == "PRT" || kind == "CHD");
        const QList<RelativeRow> rows = ofParcel ? GenealogyQueries::GetParcelRelatives(m_state, owner, role)
                                                 : GenealogyQueries::GetTransRelatives(m_state, owner, role);
        for (const RelativeRow &row : rows)
            addParcel(node, row.pin, row.masterId, ofParcel);
    } else if (kind == "ATC") {
        const bool byTask = parentKind != "PCL";
        for (const AttachmentRow &row :
             GenealogyReads::Attachments(m_state, byTask, GenealogyWrites::WholeNumber(id)))
            add(node, row.name, byTask ? "Subplat" : "Survey", "DC#" + QString::number(row.id));
    } else if (kind == "TSK") {
        for (const ParcelTaskRow &row : GenealogyQueries::GetTasks(m_state, GenealogyWrites::WholeNumber(id)))
            add(node, ShortDate(row.timeOpen) + " : " + m_state.sqlDialect->VariantToText(row.taskType),
                "Split", "TK#" + QString::number(row.id));
    } else if (kind == "TK#") {
        add(node, "Parents", "Parents", "PRT" + id);
        // The answer decides on one extra group between Parents and Children; for any other answer
        // none is added.
        const QString between =
            GenealogyQueries::TaskContainsXHorXP(m_state, GenealogyWrites::WholeNumber(id));
        if (between == TransactionRole::CondoHeader)
            add(node, "Condo Header", "CondoHeader", "CDO" + id);
        else if (between == TransactionRole::Pivot)
            add(node, "Pivot", "Pivot", "PVT" + id);
        add(node, "Children", "Children", "CHD" + id);
        add(node, "Attachments", "Attachments", "ATC" + id);
    }
    // Runs after the reads above, so it sees the complete set of children. An ATC node gets no
    // placeholder and so shows no expander.
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        if (Kind(child) != "ATC" && !child->data(0, NoExpandRole).toBool())
            new QTreeWidgetItem(child, QStringList{Placeholder});
    }
}

bool GenealogyTree::RemoveChildByTag(QTreeWidgetItem *node, const QString &tag)
{
    // A null node ends the loop at once. takeChild shifts the later children's indexes, which does
    // no harm because the loop ends there.
    for (int i = 0; node && i < node->childCount(); ++i) {
        if (Tag(node->child(i)).compare(tag, Qt::CaseInsensitive) == 0) {
            delete node->takeChild(i);
            return true;
        }
    }
    return false;
}

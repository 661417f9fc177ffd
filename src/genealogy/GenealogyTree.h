#pragma once

// The genealogy tree's nodes. A node's tag (under Qt::UserRole) is a
// three-character kind followed by an id: "PCL" parcel, "PRT" parents,
// "CHD" children, "TSK" tasks, "ATC" attachments, "TK#" task, "CDO"
// condominium header, "PVT" pivot, "DC#" attachment. Nothing below a node is
// read until it is expanded: an unloaded node has one placeholder child
// ("DUMMY", no tag), and each expansion loads the node's children anew.
//
// A parcel that stands again among its own ancestors in the walk of
// parents or children (bad data, or a "B" member listing itself) is shown
// with a note and cannot be expanded, so a lineage never loops.

#include "base/text/TaskVocabulary.h"

#include <QHash>
#include <QIcon>
#include <QString>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QVariant;
struct ProgramState;

class GenealogyTree {
public:
    using FormatPin = std::function<QString(const QString &pin)>;

    GenealogyTree(ProgramState &state, QTreeWidget *tree, FormatPin formatPin);

    static constexpr const char *Placeholder = "DUMMY";
    // What a repeated parcel's node says after its PIN.
    static QString RepeatNote() { return QStringLiteral(" (repeats an ancestor; not expanded)"); }

    static QString Tag(const QTreeWidgetItem *node);
    static QString Kind(const QTreeWidgetItem *node) { return Tag(node).left(3); }
    static QString Id(const QTreeWidgetItem *node) { return Tag(node).mid(3); }
    // The kind of the node's parent; empty for a root node.
    static QString ParentKind(const QTreeWidgetItem *node);
    // The role of the parcels a group node lists: "PRT" parents, "CHD"
    // children, "CDO" the condominium header, any other the pivot.
    static TransactionRole RoleOf(const QString &kind);
    // A task's opening time as the task nodes and the summary show the date
    // (the window's date form); a value that holds no date as its text.
    static QString ShortDate(const QVariant &value);
    // The date a stored value holds (a date, a date and time, their stored
    // text); invalid when it holds none.
    static QDate DateOf(const QVariant &value);

    // A parcel root node with its placeholder.
    QTreeWidgetItem *AddRoot(const QString &pin, qint64 parcelId);
    // frmStart.AddGenealogyChildNodes: removes the node's children and adds
    // them again from the database by the node's kind. Throws on a failed
    // read (the children added so far stay, without placeholders).
    void AddGenealogyChildNodes(QTreeWidgetItem *node);
    // frmStart.RemoveChildByTag: removes the first child with the tag
    // (letter case aside); false when none has it.
    static bool RemoveChildByTag(QTreeWidgetItem *node, const QString &tag);

private:
    QTreeWidgetItem *add(QTreeWidgetItem *parent, const QString &text, const QString &image,
                         const QString &tag);
    void addParcel(QTreeWidgetItem *parent, const QVariant &pin, qint64 id, bool checkRepeat);
    static bool isAncestorParcel(const QTreeWidgetItem *node, qint64 id);

    ProgramState &m_state;
    QTreeWidget *m_tree;
    FormatPin m_formatPin;
    QHash<QString, QIcon> m_icons;
};

#pragma once

// The tree of the parcel pick list: a root for the county, folders by the
// segments of the parcel number from the first folder level down to the
// deepest one, loaded when a folder is first expanded, and under each
// deepest-level folder its parcels, each ticked or not. This is the logic of
// frmSelectParcels without its widgets: the dialog's tree view shows model()
// and reports expansions and clicks; expansions and selections made here are
// asked of the view through the signals.
//
// Node keys: "ROOT"; a level letter followed by the PIN prefix for a folder;
// "P" followed by the parcel id for a parcel. A node's picture name says what
// it is: "World", "FolderClosed", "Checked", "UnChecked", "CheckedDisabled".

#include "base/sql/ProjectSql.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class GlyphField;
class PinGlyph;
class QSqlQuery;
class QStandardItem;
class QStandardItemModel;
struct ProgramState;

class ParcelPickList : public QObject {
    Q_OBJECT
public:
    enum ItemRole {
        KeyRole = 0x0101, // the node's key (none for a first-level placeholder)
        ImageRole,        // the node's picture name
        TickRole,         // the tick flag: true for "Checked" and "CheckedDisabled"
        TagRole,          // a parcel's id
    };

    explicit ParcelPickList(ProgramState &state, QObject *parent = nullptr);
    ~ParcelPickList() override;

    QStandardItemModel *model() const { return m_model; }

    // The common start of the dialog's entry points: the root, the first-level
    // folders, the folders of the given parcels opened and the parcels marked
    // ("Checked", then "CheckedDisabled" for disabledIds). disabledIds are
    // appended to checkedIds. Throws when a given parcel has no node.
    void Build(QStringList &checkedIds, const QStringList &disabledIds);

    // The first-level folders under the root. Reports its own errors.
    void CreateAreaFolders();
    // Loads a folder's children when it still holds its placeholder; the
    // tree's expand event. Reports its own errors.
    void AddChildNodes(QStandardItem *node);
    // Opens the folders down to each given parcel. Reports its own errors.
    void OpenFolder(QStringList &ids, const QStringList *moreIds);
    // Expands and selects the folder of that key. Reports its own errors.
    void SelectID(const QString &key);
    // A click on a node: folders expand, parcels toggle, Shift ticks a range
    // among the anchor's siblings as the anchor is. Reports its own errors.
    void NodeClick(QStandardItem *node, bool shiftDown);

    // The view reports its own expansions and collapses.
    void NodeExpanded(QStandardItem *node);
    void NodeCollapsed(QStandardItem *node);
    bool IsExpanded(QStandardItem *node) const;

    QStandardItem *Node(const QString &key) const;
    QStandardItem *SelectedNode() const { return m_selected; }
    QString ImageOf(const QStandardItem *node) const;
    bool TickOf(const QStandardItem *node) const;
    long TickCount() const { return m_tickCount; }

    // The ids of the ticked, changeable nodes in the tree's collection order,
    // joined by ","; count gets the number of parcel ids taken (a ticked
    // root, which has no id, is not counted).
    QString SelectedIds(long *count = nullptr) const;

signals:
    void expandRequested(QStandardItem *node);
    void selectRequested(QStandardItem *node);
    void tickCountChanged(long count);

private:
    const PinGlyph &glyph() const;

    QStandardItem *addNode(QStandardItem *parent, const QString &key, const QString &text,
                           const QString &image);
    void setImage(QStandardItem *node, const QString &image);
    void setTicked(QStandardItem *node, const QString &image, bool tick);
    void removeNode(QStandardItem *node);
    void loadParcels(QStandardItem *node, int level);
    void loadFolders(QStandardItem *node, int level);
    void markParcels(const QStringList &ids, const QString &image);
    void recount();

    ProgramState &m_state;
    // Its failures raise ErrorNumber::NoSuchTable.
    ProjectSql m_sql;
    QStandardItemModel *m_model;
    QHash<QString, QStandardItem *> m_keys;
    // Every node in the order it was added: the tree's node collection.
    QList<QStandardItem *> m_collection;
    QList<QStandardItem *> m_expanded;
    QStandardItem *m_selected = nullptr;
    QStandardItem *m_anchorNode = nullptr;
    long m_tickCount = 0;
};

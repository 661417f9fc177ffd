#pragma once

// The parcel folder tree "trvCard": the register cut into folders by the
// segments of the parcel number. The root stands for the county; below it the
// folders of the first level, then Unknown and Map Selection; each level
// folder holds the folders of the next level down to the deepest one.
// Folders load lazily: each expansion reads the folder's children with one
// query of the distinct (status, active, segment, prefix) rows under it.
//
// One folder at a time is open: its parcels are in the parcel grid.

#include "parcels/CardNode.h"

#include <QObject>
#include <QPoint>
#include <QString>

class CardServices;
class FolderGrid;
class FolderStatements;
class QTreeWidget;
class QKeyEvent;
class QTreeWidgetItem;
struct MapSelection;
struct ProgramState;

class CardTree : public QObject {
    Q_OBJECT
public:
    static constexpr int KeyRole = CardNode::KeyRole;
    static constexpr int ImageRole = CardNode::ImageRole;

    // mapSelection: what the "Map Selection" folder lists; it outlives this.
    CardTree(ProgramState &state, QTreeWidget &trvCard, CardServices &services,
             const MapSelection &mapSelection, QObject *parent = nullptr);
    ~CardTree() override;

    // The grid that shows the open folder's parcels.
    void SetGrid(FolderGrid *grid) { m_grid = grid; }

    void InitCardTree();
    // Reads the folder's folders and shows it expanded; false when they
    // could not be read (the clerk was told): it is shown closed again.
    bool CreateChildNodes(QTreeWidgetItem *node);
    void trvCard_NodeClick(QTreeWidgetItem *node);
    void trvCard_Collapse(QTreeWidgetItem *node);
    void RefreshTreeNode(const QString &key);
    // The register is no longer in its place: its folders are hidden and
    // the root closed (a click on it reads them afresh); shown again (or read
    // again) once a read of the register works.
    void HideFolders();
    void ShowHiddenFolders();
    void CreateBlockFolder(const QString &pin);
    QString GetSelectedTreePin();

    QTreeWidgetItem *OpenFolderNode() const { return m_openFolderNode; }
    // The grid shows other rows than the open folder's (a search found
    // them): the folder's picture shows it closed, and a click opens it again.
    void ShowOpenFolderClosed();
    QTreeWidgetItem *SelectedNode() const;
    QTreeWidgetItem *Node(const QString &key) const;
    static QString KeyOf(const QTreeWidgetItem *node);
    static QString ImageOf(const QTreeWidgetItem *node);
    static void SetImage(QTreeWidgetItem *node, const QString &image);

    // The button of the last mouse-down on the tree (1 left, 2 right).
    int LastMouseButton() const { return m_lastMouseButton; }
    void SetLastMouseButton(int button) { m_lastMouseButton = button; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &caption,
                             const QString &image);
    // Clears `statement` once its query is open, so that a later error is
    // reported without it.
    void layOutFolders();
    void loadChildren(QTreeWidgetItem *node, const FolderStatements &sql, int childIndex);
    void switchOpenFolder(QTreeWidgetItem *node);
    // Opens the folder in the grid; false when its parcels could not be
    // read: the folder the grid still shows stays the open one.
    bool openFolder(QTreeWidgetItem *node);
    // Chooses the open folder in the tree again (unless a collapsed folder
    // hides it).
    void showOpenFolderAgain();
    void showTreeMenu(QTreeWidgetItem *node, const QPoint &globalPos);
    bool isVisible(QTreeWidgetItem *node) const;
    void onExpanded(QTreeWidgetItem *node);
    // A key on the tree: a folder chosen by the keyboard opens as by a click.
    bool keyPress(QKeyEvent *event);

    ProgramState &m_state;
    QTreeWidget &m_tree;
    CardServices &m_services;
    const MapSelection &m_mapSelection;
    FolderGrid *m_grid = nullptr;
    QTreeWidgetItem *m_openFolderNode = nullptr;
    QTreeWidgetItem *m_pressedNode = nullptr;
    QPoint m_pressedAt;
    int m_lastMouseButton = 1;
    bool m_loading = false;
    // The root's folders are hidden (HideFolders).
    bool m_foldersHidden = false;
    bool m_inKeyPress = false;
};

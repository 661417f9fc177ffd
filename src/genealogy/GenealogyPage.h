#pragma once

// The genealogy page: a tree of the selected parcels' parents, children,
// tasks and attachments that opens lazily, a detail area that shows the
// node last clicked (or collapsed), and the commands on it: editing a
// task's members, adding, editing and removing attachments, removing a
// parcel from a task, deleting a task, and saving a task's date and user.
//
// The commands act on the node the detail area and the buttons were set
// for, which may differ from the tree's selected node. What the page needs
// of other subsystems comes as Hooks from the composition root.

#include "genealogy/GenealogyTree.h"
#include "genealogy/GenealogyView.h"
#include "genealogy/GenealogyWrites.h"
#include "base/grid/ParcelRows.h"
#include "base/sql/TaskAsRead.h"
#include "base/services/GenealogyServices.h"
#include "base/services/ServicePeers.h"
#include "platform/grid/GridArray.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <exception>
#include <functional>

class GenealogyGridModel;
class MainChrome;
class RegisterCopy;
class QTreeWidgetItem;
struct ProgramState;

class GenealogyPage : public QObject, public GenealogyServices {
public:
    struct Hooks {
        // The parcel grid's rows and selection.
        std::function<ParcelRows()> parcelGridRows;
        // A PIN in its display form.
        std::function<QString(const QString &pin)> formatPin;
        // The pick list of a task's members under the caption: 1 after OK
        // with the selection ("type id,id,id...") and the role code of the
        // chosen transaction type; anything else after Cancel.
        std::function<long(const QString &caption, QStringList &checked, const QStringList &disabled,
                           long taskTypeId, long &roleCode, QString &selection)>
            pickTaskMembers;
        // The one-attachment dialog (record empty to add): 1 after OK with the
        // record filled; 2 after Cancel.
        std::function<int(bool isTask, QVariantMap &record)> attachmentDialog;
        // The id of the attachment type of that name; 0 for none.
        std::function<long(const QString &typeName)> attachmentTypeId;
        // The task's status from its open transactions.
        std::function<void(qint64 taskId)> updateTaskStatus;
        // The parcel grid follows a change of tasks.
        std::function<void()> refreshParcelGrid;
        // Opens a file with the program registered for it.
        std::function<void(const QString &path)> openFile;
    };

    // The task viewer (task commit) follows a change of tasks; Locate In
    // Grid selects the parcel in the parcel browser; the chrome shows the
    // pop-up menu.
    GenealogyPage(ProgramState &state, const GenealogyView &view, MainChrome &chrome,
                  const ServicePeers &peers, Hooks hooks, QObject *parent = nullptr);
    ~GenealogyPage() override;

    // GenealogyServices
    void SetupGenealogyControls() override;
    void BindGenealogyTab() override;
    bool ParcelHasGenealogy(long parcelId) override;
    bool TaskHasComplexGenealogy(const QList<qint64> &parcelIds) override;
    QSet<long> ParcelsWithGenealogy(const QList<long> &parcelIds) override;
    QSet<long> FolderParcelsWithGenealogy(const QList<long> &parcelIds, const QString &pinPrefix) override;
    QString FolderParcelsWithGenealogyStatement(const QString &pinPrefix) override;

    // The tree's events.
    void AddGenealogyChildNodes(QTreeWidgetItem *node);
    void trvGenealogy_NodeClick(QTreeWidgetItem *node);
    // The node the detail area and the buttons show; null when none.
    QTreeWidgetItem *ShownNode() const;

    // The commands.
    void cmdGnAdd_Click();
    void cmdGnRemove_Click();
    void cmdGnEdit_Click();
    void cmdGnView_Click();
    void cmdGnTransEdit_Click();
    void ctUpdateTaskRecord();
    void gnModifyTaskMembers(const QString &taskId, const QString &role);

    const GridArray &ParcelsArray() const { return m_gnParcels; }
    const GridArray &DocsArray() const { return m_gnDocs; }
    const GridArray &TasksArray() const { return m_gnTasks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wire();
    void clearCard();
    void fillCard(qint64 parcelId);
    void SelectGenealogyParcelNode(const QString &parcelId);
    void gnUpdateParcelCaptions(const QString &parcelId, const QString &kind);
    void gnUpdateTransCaptions(const QString &taskId, const QString &kind);
    void gnUpdateTaskControls(const QString &taskId);
    void showRelSummary(const QString &caption);
    void gnUpdateParcelGrid(const QString &id, const QString &role, const QString &parentKind);
    void gnUpdateTransGrid(const QString &parcelId);
    void gnUpdateAttachmentGrid(const QString &id, const QString &parentKind);
    void gnSetGridView(bool showParcels, bool showTask, bool showDocs, bool highlightRow);
    void gnSetButtonView(bool showButtons, bool showAdd, bool showRemove, bool showEdit, bool showView,
                         bool showTransEdit);
    void nodeClick(QTreeWidgetItem *node);
    // The rows the shown node stands for, held against other commands' writes.
    void holdShownRows(const QString &kind, const QString &id, const QString &parentKind);
    // Whether a command may write what the shown node was read with: not
    // when another command wrote its task or parcel since. Then the clerk is
    // told what changed and the node is read again.
    bool shownRowsMayBeWritten(const QString &what);
    void reloadIfExpanded(QTreeWidgetItem *node);
    void addAttachment(QTreeWidgetItem *node);
    void removeAttachment(QTreeWidgetItem *node);
    void removeMember(QTreeWidgetItem *node);
    void DeleteCurrentTask(QTreeWidgetItem *node);
    void gnEditTaskTransactions(qint64 taskId, const QString &selection, long roleCode,
                                const QStringList &disabledIds, const TaskAsRead &asRead = {});
    // A write refused because what its question or dialog was about changed
    // meanwhile (`changes` not empty): the clerk is told what changed and the
    // shown node is read again.
    bool refusedAsChanged(const QString &what, const QStringList &changes, const QString &nothingDone);
    void showParcelMenu(QTreeWidgetItem *node);
    int currentRow(QTableView *grid) const;
    QString fieldCaption(const QString &column) const;
    QString pinText(const QVariant &pin) const;
    // The error texts of the page's procedures.
    void reportStandard(const std::exception &e, const QString &procedure);
    void reportModule(const std::exception &e, const QString &printedName, bool withQuery);

    ProgramState &m_state;
    GenealogyView m_view;
    MainChrome &m_chrome;
    ServicePeers m_peers;
    Hooks m_hooks;
    GenealogyTree m_tree;
    GenealogyWrites m_writes;
    RegisterCopy *m_copy = nullptr;
    GridArray m_gnParcels{7}, m_gnDocs{6}, m_gnTasks{5};
    // The tasks of m_gnTasks as they were read: Delete Task deletes one only
    // as it still is.
    QHash<qint64, TaskAsRead> m_tasksRead;
    GenealogyGridModel *m_parcelsModel = nullptr, *m_docsModel = nullptr, *m_tasksModel = nullptr;
    QTreeWidgetItem *m_shownNode = nullptr;
    QString m_shownTag;
    int m_lastMouseButton = 0;
    // Where that button was pressed, in the tree's viewport.
    QPoint m_lastMousePos;
};

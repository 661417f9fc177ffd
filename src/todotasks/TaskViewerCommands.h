#pragma once

// The task viewer grid's rows at work: a click selects the row under the
// mouse, a right click offers the pop-up menu "mnuTasksViewer" ("Mark As
// Completed", "Mark As Pending", "Locate In Grid"). Marking closes or opens
// the row's transaction (completing also completes the tasks it leaves
// without an open transaction, pending also reopens its task, each in one
// transaction; a transaction another clerk deleted meanwhile is refused
// with a message); locating finds the row's parcel in the tree and the grid.
// After each command the row of the same transaction is selected again.
//
// The grid's model gives each field's value under Qt::UserRole, its columns
// named by their captions ("TransID", "TaskID", "PIN", "Action", "Status",
// "TaskStatus").

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>

// After the Qt headers: moc, which parses this header, cannot read
// <concepts> before them.
#include "base/services/ServicePeers.h"

class MainChrome;
class QTableView;
struct ProgramState;

class TaskViewerCommands : public QObject {
    Q_OBJECT
public:
    // The task store (task commit) marks the tasks a closed transaction
    // leaves without an open one completed inside the command's transaction,
    // announces them once it is committed and refreshes the task viewer; the
    // parcel browser locates a parcel by PIN.
    TaskViewerCommands(ProgramState &state, QTableView &grdTasks, MainChrome &chrome,
                       const ServicePeers &peers, QObject *parent = nullptr);

    // Mouse events of the grid (viewport coordinates; 1 left, 2 right). The
    // release acts on what the press kept and shows the menu at globalPos.
    void grdTasks_MouseDown(int button, const QPoint &pos);
    void grdTasks_MouseUp(const QPoint &globalPos);

    // The menu's commands on the selected row. Mark As Completed of a row
    // another clerk or command closed meanwhile writes nothing and says so.
    void mnuCompleted_Click();
    static QString AlreadyCompletedMessage();
    void mnuPending_Click();
    void mnuLocate_Click();
    // Selects the row of that transaction; where it is not shown the grid
    // stays as it is.
    void SelectTransID(long transId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int selectedRow() const;
    QVariant field(int row, const QString &caption) const;
    void refreshAndSelect(long transId);

    ProgramState &m_state;
    QTableView &m_view;
    MainChrome &m_chrome;
    ServicePeers m_peers;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    int m_mouseButton = 0;
};

#pragma once

// The to-do page's grid "grdToDo" and its filter button "cmdToDoFilter": the
// pending and open rows of the to-do table, oldest recorded first, the rows
// of the current user's open task in bold, a filter bar, and the pop-up menu
// "mnuToDo" (Open Task, Ignore Task, Delete Task, Refresh Grid) that hands
// over to the to-do queue and to the task import. The rows are read as they
// are shown (ToDoGridRows): the first window, then the next as the grid is
// scrolled; a refresh reads again as many rows as were held.

#include "todotasks/ToDoGridRows.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class KeptChoice;
class GridFilterProxy;
class FilterHeader;
class MainChrome;
class QAbstractButton;
class QMenu;
class QTableView;
class ToDoGridModel;
class ToDoReadSteps;
class clsToDoTasks;
struct ProgramState;

class ToDoGrid : public QObject {
    Q_OBJECT
public:
    ToDoGrid(ProgramState &state, QTableView &grdToDo, QAbstractButton *cmdToDoFilter, MainChrome &chrome,
             QObject *parent = nullptr);
    ~ToDoGrid() override;

    // Builds the statement once, binds the grid and lays its columns out;
    // nothing without a configured queue.
    void BuildToDoTaskGrid();
    // True once the grid is bound to the rows of its statement.
    bool IsBound() const;
    // The rows are read on under a filter, a window at a time: a step is due.
    bool ReadingOn() const;
    // Re-runs the statement, keeping the filter and the top row; the
    // selection, the current row and the Shift anchor stay on their rows.
    void RefreshToDoGrid();

    void cmdToDoFilter_Click();
    void grdToDo_FilterChange(int column);
    // A right button press selects the row under the point (viewport
    // coordinates); the release shows the menu at the global point.
    void grdToDo_MouseDown(int button, const QPoint &pos);
    void grdToDo_MouseUp(int button, const QPoint &globalPos);

    // The menu items' commands, with the task id the menu carries.
    void mnuToDoOpen_Click(const QString &taskId);
    void mnuToDoIgnore_Click(const QString &taskId);
    void mnuToDoDelete_Click(const QString &taskId);

    ToDoGridModel &Model() const { return *m_model; }
    GridFilterProxy &Proxy() const { return *m_proxy; }
    FilterHeader &Header() const { return *m_header; }
    const QString &Statement() const { return m_rows.Statement(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // "Open Task" was chosen for the to-do task.
    void OpenTaskChosen(const QString &taskId);

private:
    clsToDoTasks *queue() const;
    // Reads the first rows again: at least `held` (the rows held before), as
    // many as the first window where rows are read a window at a time, and
    // the next window where the row of `keptKey` is not among them.
    void read(int held = 0, const QString &keptKey = QString());
    bool buildGridsFilter();
    // Applies the filter bar's texts; the clerk's choice stays (KeptChoice).
    void filterKeepingChoice();
    // The view shows fewer rows than fill it (an empty view counts).
    bool viewWantsRows() const;
    QString taskIdOfRow(int viewRow) const;
    void layOutColumns();

    ProgramState &m_state;
    QTableView &m_view;
    QAbstractButton *m_filterButton;
    MainChrome &m_chrome;
    ToDoGridModel *m_model;
    GridFilterProxy *m_proxy;
    FilterHeader *m_header;
    ToDoGridRows m_rows;
    QStringList m_captions;
    bool m_filterShown = false;
    // Under a filter, the rows read on in steps (ToDoReadSteps).
    ToDoReadSteps *m_readSteps = nullptr;
    std::unique_ptr<KeptChoice> m_choice;
    // The grid changes the selection itself, not the clerk.
    bool m_keeping = false;
};

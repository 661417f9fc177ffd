#pragma once

// The to-do grid's reading on under a filter, in steps of its own: it reads
// on until the rows the filter shows fill the view or every row is read, so
// that a task the filter meets past the rows read so far comes into sight
// without the grid being scrolled to it (an empty grid cannot be). One
// window a step, each step from a timer of its own, so that the window's
// other timers and the clerk's keys and clicks come between two reads; each
// window twice the last, up to a bound, so that a filter that meets few rows
// of a long table takes few statements. Under a filter the view's own asking
// for more rows (a timer of its own) reads nothing: the model tells it
// (`ToDoGridModel::MoreAsked`), and it is handed to the next step, which it
// never puts off, so one window at most is read in a turn of the event loop.
// Without a filter the view reads as it is scrolled.

#include <QObject>

#include <functional>

class GridFilterProxy;
class QTimer;
class ToDoGridModel;

class ToDoReadSteps : public QObject {
    Q_OBJECT
public:
    // Whether the rows shown leave the view room for more.
    using ViewWantsRows = std::function<bool()>;
    ToDoReadSteps(ToDoGridModel &model, const GridFilterProxy &proxy, ViewWantsRows viewWantsRows,
                  QObject *parent = nullptr);

    // The filter changed (or was applied again): the steps start again from
    // the smallest window, and a filter cleared ends them.
    void FilterApplied();
    // A step is due.
    bool Due() const;

    // The rows of the first window and the bound of the windows after it.
    static int FirstRows();
    static int MostRows();

private:
    // One window, where the filter is on and the view wants rows or asked
    // for them; the next step is due while it still does.
    void step();
    void viewAsked();
    bool wanted() const;
    bool filtered() const;

    ToDoGridModel &m_model;
    const GridFilterProxy &m_proxy;
    ViewWantsRows m_viewWantsRows;
    QTimer *m_timer;
    // A step reads now.
    bool m_reading = false;
    // The view asked for more rows (scrolled to the end) since the last step.
    bool m_viewAsked = false;
    // The rows the next step reads.
    int m_rows = 0;
};

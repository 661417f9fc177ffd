#include "todotasks/ToDoReadSteps.h"

#include "base/grid/GridFilterProxy.h"
#include "todotasks/ToDoGridModel.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

ToDoReadSteps::ToDoReadSteps(ToDoGridModel &model, const GridFilterProxy &proxy, ViewWantsRows viewWantsRows,
                             QObject *parent)
    : QObject(parent), m_model(model), m_proxy(proxy), m_viewWantsRows(std::move(viewWantsRows)),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &ToDoReadSteps::step);
    // Rows the view fetched as it was scrolled may all be passed over by the
    // filter, and then the view asks for no more: read on once they are in.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_reading)
            m_timer->start();
    });
    connect(&m_model, &ToDoGridModel::MoreAsked, this, &ToDoReadSteps::viewAsked);
}

int ToDoReadSteps::FirstRows()
{
    return ToDoGridModel::PageRows;
}

int ToDoReadSteps::MostRows()
{
    return 16 * ToDoGridModel::PageRows;
}

bool ToDoReadSteps::Due() const
{
    return m_timer->isActive();
}

bool ToDoReadSteps::filtered() const
{
    return !m_proxy.RowFilter().IsEmpty();
}

bool ToDoReadSteps::wanted() const
{
    return filtered() && m_model.canFetchMore(QModelIndex()) && (m_viewAsked || m_viewWantsRows());
}

void ToDoReadSteps::FilterApplied()
{
    m_model.HoldViewReads(filtered());
    m_rows = FirstRows();
    step();
}

void ToDoReadSteps::viewAsked()
{
    m_viewAsked = true;
    // A step already due reads it; started again, a step would wait on for
    // as long as the view asks.
    if (!m_reading && !m_timer->isActive())
        m_timer->start();
}

void ToDoReadSteps::step()
{
    if (m_rows == 0)
        m_rows = FirstRows();
    if (m_reading)
        return;
    const QScopedValueRollback<bool> reading(m_reading, true);
    if (!wanted()) {
        m_timer->stop();
        // The view asked for rows a step was to read, and the filter went
        // meanwhile: it will not ask again where it already stands at its
        // end, so its asking is answered now, as it is without a filter.
        if (std::exchange(m_viewAsked, false) && !filtered())
            m_model.ReadOn(ToDoGridModel::PageRows);
        return;
    }
    const int rows = m_rows;
    m_rows = qMin(2 * rows, MostRows());
    m_viewAsked = false;
    m_model.ReadOn(rows);
    if (wanted())
        m_timer->start();
    else
        m_timer->stop();
}

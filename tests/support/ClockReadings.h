#pragma once

// A time the program takes, judged between a reading of the clock before the
// call and one after it, however long the call took: the reading before is
// taken to its whole second, as the program writes its times.

#include <QDateTime>
#include <QTime>

#include <string>

class ClockReadings {
public:
    ClockReadings() : m_before(QDateTime::currentDateTime())
    {
        const QTime time = m_before.time();
        m_before.setTime(QTime(time.hour(), time.minute(), time.second()));
    }
    // The reading after the call.
    void Stop() { m_after = QDateTime::currentDateTime(); }
    bool Hold(const QDateTime &taken) const { return m_before <= taken && taken <= m_after; }
    std::string Told(const QDateTime &taken) const
    {
        return (taken.toString(Qt::ISODateWithMs) + " taken between " + m_before.toString(Qt::ISODateWithMs) +
                " and " + m_after.toString(Qt::ISODateWithMs))
            .toStdString();
    }

private:
    QDateTime m_before;
    QDateTime m_after;
};

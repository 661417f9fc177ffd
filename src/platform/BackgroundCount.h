#pragma once

// Counts on a thread of its own, over a connection of its own made with the
// open connection's settings, so that a count that walks a large index does
// not hold up the window. One count is current at a time: a new Start or a
// Drop makes the answer of the one before go unheard. The object waits for
// its counts to end when it is destroyed.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThread;

class BackgroundCount : public QObject {
    Q_OBJECT
public:
    // The count, or nothing when the statement could not be run.
    using Answer = std::function<void(std::optional<qlonglong> count)>;

    explicit BackgroundCount(QObject *parent = nullptr);
    ~BackgroundCount() override;

    // Runs the statement (its first row's first field is the count) on a copy
    // of the connection of that name; `answer` is called on this object's
    // thread unless the count was dropped meanwhile.
    void Start(const QString &connectionName, const QString &statement, Answer answer);
    // The current count's answer goes unheard.
    void Drop();
    // True while a count's answer is awaited.
    bool Pending() const { return static_cast<bool>(m_answer); }
    // Waits for every running count to end (their answers stay queued).
    void Wait();

private:
    void answered(quint64 generation, std::optional<qlonglong> count);

    quint64 m_generation = 0;
    Answer m_answer;
    QList<QThread *> m_threads;
};

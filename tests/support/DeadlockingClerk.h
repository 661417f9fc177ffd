#pragma once

// Another clerk who runs into a deadlock with the program's command on
// PostgreSQL. On a thread and a copy of the program's connection of its own,
// the clerk takes rows in a transaction (`first`), waits until the
// program's session (`pid`) waits for a lock, and then takes rows the
// command holds (`then`). The clerk's session looks for a deadlock only
// after a minute, the command's after the server's second, so the server
// undoes the command's transaction; the clerk's own is rolled back at the end.
//
//   DeadlockingClerk clerk(state.adoConnection, pid, {"UPDATE ...", {id}}, {"UPDATE ...", {taskId}});
//   runTheCommand();
//   EXPECT_TRUE(clerk.Finish().isEmpty());

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <thread>

class DeadlockingClerk {
public:
    struct Statement {
        QString sql;
        QVariantList values;
    };

    // Returns once the clerk holds its first rows.
    DeadlockingClerk(const QString &programConnection, qlonglong pid, Statement first, Statement then)
    {
        m_thread = std::thread([this, programConnection, pid, first = std::move(first),
                                then = std::move(then)] { work(programConnection, pid, first, then); });
        while (!m_holding)
            std::this_thread::yield();
    }
    ~DeadlockingClerk() { Finish(); }
    DeadlockingClerk(const DeadlockingClerk &) = delete;
    DeadlockingClerk &operator=(const DeadlockingClerk &) = delete;

    // Waits for the clerk to end; what failed on the clerk's side, empty when nothing did.
    QString Finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_failed;
    }

private:
    void work(const QString &programConnection, qlonglong pid, const Statement &first, const Statement &then)
    {
        const QString name = "deadlocking-clerk-" + QString::number(pid);
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(programConnection, name);
            if (!db.open()) {
                m_failed = db.lastError().text();
                m_holding = true;
                return;
            }
            QSqlQuery q(db);
            const auto run = [&](const Statement &statement) {
                q.prepare(statement.sql);
                for (const QVariant &v : statement.values)
                    q.addBindValue(v);
                if (!q.exec())
                    m_failed += q.lastError().text() + " in " + statement.sql + "\n";
            };
            // The clerk looks for a deadlock only long after the command does,
            // so the server undoes the command's transaction however late the
            // command's backend gets to its look on a busy machine.
            if (!q.exec(QStringLiteral("SET deadlock_timeout = '60s'")))
                m_failed += q.lastError().text() + "\n";
            db.transaction();
            run(first);
            m_holding = true;
            // Until the command waits for the clerk's rows (3 minutes: a guard
            // against a command that never comes, not a bound on its speed).
            for (int tries = 0; tries < 18000; ++tries) {
                run({"SELECT COUNT(*) FROM pg_locks WHERE pid = ? AND NOT granted", {pid}});
                if (q.next() && q.value(0).toInt() > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            run(then);
            q.finish();
            db.rollback();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::thread m_thread;
    std::atomic<bool> m_holding = false;
    QString m_failed;
};

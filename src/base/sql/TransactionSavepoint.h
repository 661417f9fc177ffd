#pragma once

#include <QString>

struct OpenConnection;

// A savepoint inside a command's open transaction, for work whose failure
// must not take the command's own work with it: PostgreSQL refuses every
// statement of a transaction after its first refused one, until it rolls
// back to a savepoint. Work under it that leaves without Release() is rolled
// back to the savepoint; the transaction goes on. Without a guard's open
// transaction, or on a database without savepoints (kinds other than SQLite
// and PostgreSQL), it does nothing.
class TransactionSavepoint {
public:
    // Throws DatabaseError when the savepoint cannot be set.
    TransactionSavepoint(const OpenConnection &connection, const QString &name);
    // Rolls back to the savepoint unless released; never throws.
    ~TransactionSavepoint();
    TransactionSavepoint(const TransactionSavepoint &) = delete;
    TransactionSavepoint &operator=(const TransactionSavepoint &) = delete;

    // Keeps the work; throws DatabaseError when the database refuses.
    void Release();
    bool IsSet() const { return m_set; }

private:
    const OpenConnection &m_connection;
    QString m_name;
    bool m_set = false;
};

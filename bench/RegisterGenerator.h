#pragma once

// Makes a large register for the benchmarks, on SQLite (a file) or on a
// PostgreSQL server (a schema): the sample project's schema, its Setup rows
// and its reference rows (users, transaction types, task types, attachment
// types), so that the program opens it as it opens the sample; parcels
// spread over many Block folders (one folder holds a given large number);
// tasks with their transactions.
//
// Two mixes of link status: the generated one (a third of the active parcels
// without a link status) and a finished office's, where every active parcel
// is linked.

#include <QString>

struct RegisterSize {
    long parcels = 1000000;
    long folders = 3600;          // Block folders, at most 20 townships x 36 sections x 99 blocks
    long bigFolder = 10000;       // parcels of the first Block folder ("0101001")
    long tasks = 0;               // 0: one task per parcel
    long transactionsPerTask = 3; // each on its own parcel, the task's parcel and the next ones
    bool allLinked = false;       // every active parcel linked

    long Tasks() const { return tasks > 0 ? tasks : parcels; }
    // A line that names the size and the mix (written beside a register, so
    // that a register of another size is made afresh).
    QString Stamp() const;
};

class RegisterGenerator {
public:
    // The PIN prefix (Township, Section, Block) of the large folder.
    static QString BigFolderPrefix() { return QStringLiteral("0101001"); }

    // Writes the register to the SQLite file `path` (replacing the file).
    // False with `error` set on failure.
    static bool Make(const QString &path, const RegisterSize &size, QString *error);
    // Writes the register into the schema `schema` of the PostgreSQL server
    // `server` (connection options as MARROWBY_TEST_PG gives them), the
    // schema dropped and made afresh.
    static bool MakePostgres(const QString &server, const QString &schema, const RegisterSize &size,
                             QString *error);
    // The stamp of the register made last at `path` or in `schema`: the
    // size's Stamp(), empty when there is none.
    static QString FileStamp(const QString &path);
    static QString PostgresStamp(const QString &server, const QString &schema);
    // The program's data source of such a schema: unqualified names resolve
    // into it.
    static QString PostgresDataSource(const QString &server, const QString &schema);
    // Copies the tables of the schema `from` (rows, keys, indexes, defaults)
    // into the schema `to`, made afresh, for a bench that writes; DropPostgres
    // removes such a copy.
    static bool CopyPostgres(const QString &server, const QString &from, const QString &to, QString *error);
    static bool DropPostgres(const QString &server, const QString &schema, QString *error);
    // Opens `connection` (a QPSQL one already added) on the server, with
    // unqualified names resolved into `schema`.
    static bool OpenPostgres(const QString &connection, const QString &server, const QString &schema,
                             QString *error);

private:
    static bool openPostgres(const QString &connection, const QString &server, QString *error);
    static bool fill(const QString &connection, bool postgres, const QString &schema,
                     const RegisterSize &size, QString *error);
};

#pragma once

// Makes a large register for the benchmarks: a SQLite file with the sample
// project's schema and Setup rows, parcels spread over many Block folders
// (one folder holds a given large number), tasks, and transactions.

#include <QString>

struct RegisterSize {
    long parcels = 1000000;
    long folders = 3600;          // Block folders, at most 20 townships x 36 sections x 99 blocks
    long bigFolder = 10000;       // parcels of the first Block folder ("0101001")
    long transactionsPerParcel = 3;
};

class RegisterGenerator {
public:
    // The PIN prefix (Township, Section, Block) of the large folder.
    static QString BigFolderPrefix() { return QStringLiteral("0101001"); }

    // Writes the register to `path` (replacing the file). False with `error`
    // set on failure.
    static bool Make(const QString &path, const RegisterSize &size, QString *error);

private:
    static bool runScript(const QString &connection, const QString &file, QString *error);
};

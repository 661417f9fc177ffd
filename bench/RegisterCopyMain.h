#pragma once

// The main() of a benchmark that works on a copy of a register made by
// bench_parcels: the application, the "--register=PATH" argument (default:
// register.sqlite beside the program), a temporary folder for the copy, the
// set-up, Google Benchmark's run and the tear-down.

#include "base/state/ProgramState.h"
#include "base/state/TableNames.h"
#include "platform/db/SqlDialect.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <vector>

// Copies the register into the folder and opens the copy as the state's
// connection of that name, with the default table names. False when the
// copy cannot be made or opened.
inline bool OpenRegisterCopy(const QString &source, QTemporaryDir &dir, ProgramState &state,
                             const QString &connection)
{
    const QString path = dir.filePath("register.sqlite");
    if (!QFile::copy(source, path))
        return false;
    state.sqlDialect = std::make_unique<SqlDialect>();
    state.adoConnection = connection;
    QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", connection);
    d.setDatabaseName(path);
    if (!d.open())
        return false;
    QString error;
    state.databaseType = state.sqlDialect->GetDatabaseType(connection, error);
    TableNames::SetDefaultNames(state);
    state.tblParcels = "PARCELS";
    return true;
}

// Takes "--postgres[=SCHEMA]" (default schema bench_register) out of the
// arguments: `rest` gets the others. False, with a message, when a schema is
// asked for without MARROWBY_TEST_PG.
inline bool TakePostgresSchema(int argc, char **argv, const char *program, QString &schema,
                               std::vector<char *> &rest)
{
    for (int i = 0; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--postgres")
            schema = QStringLiteral("bench_register");
        else if (arg.startsWith("--postgres="))
            schema = QString::fromLocal8Bit(arg.mid(11));
        else
            rest.push_back(argv[i]);
    }
    if (!schema.isEmpty() && qEnvironmentVariableIsEmpty("MARROWBY_TEST_PG")) {
        std::fprintf(stderr, "%s: --postgres needs MARROWBY_TEST_PG (scripts/pg-test-server.sh start DIR)\n",
                     program);
        return false;
    }
    return true;
}

inline int RunOnRegisterCopy(int argc, char **argv, const char *program,
                             const std::function<bool(const QString &source, QTemporaryDir &dir)> &setUp,
                             const std::function<void()> &tearDown)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString source = QCoreApplication::applicationDirPath() + "/register.sqlite";
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith("--register="))
            source = arg.mid(11);
        else
            rest.push_back(argv[i]);
    }
    QTemporaryDir dir;
    if (!setUp(source, dir)) {
        std::fprintf(stderr, "%s: the register %s cannot be copied and opened\n", program,
                     qPrintable(source));
        return 1;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}

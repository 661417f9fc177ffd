#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

// The few calls of the ODBC driver manager (unixODBC) that QtSql does not
// offer. The library is loaded at run time (it is the one the QODBC driver
// already uses), so the program does not link it; without it every call
// fails quietly.
class OdbcDriverManager {
public:
    static bool IsAvailable();
    // The names of all data sources, user and system, as the driver manager lists them.
    static QStringList DataSourceNames();
    // A data source's own setting of that name (its odbc.ini entry, user or
    // system, read by the driver manager's set-up library); empty when it
    // names none.
    static QString DataSourceSetting(const QString &dataSource, const QString &key);
    // Sets process-wide connection pooling (one pool per driver) on or off;
    // the ODBC result code, 0 on success, -1 when the library is missing.
    static int SetConnectionPooling(bool enable);
    // The DBMS name the driver reports for an open QODBC connection; empty when unknown.
    static QString DbmsName(const QSqlDatabase &db);
    static QString DbmsName(const QSqlDriver *driver);
    // The SQLSTATE ("40001") of the first diagnostic record that the last
    // call left on a QODBC query's statement, or on a QODBC driver's
    // connection (a commit's); empty for another driver or when there is
    // none. QtSql's error of a QODBC call carries the ODBC driver's own
    // number in its place.
    static QString StatementState(const QSqlQuery &query);
    static QString ConnectionState(const QSqlDriver *driver);
    // True when a QODBC driver's connection says it is dead (the ODBC
    // driver found its link to the server gone); asks nothing of the server.
    static bool ConnectionDead(const QSqlDriver *driver);
    // The unique indexes of a table ("schema.table" or "table") of an open
    // QODBC connection as the driver reports them (SQLStatistics): each the
    // names of its columns in order. Empty when the driver reports none or
    // the call fails.
    static QList<QStringList> UniqueIndexes(const QSqlDatabase &db, const QString &table);
};

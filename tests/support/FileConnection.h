#pragma once

// A connection of the test's own on a SQLite register file, as another
// program would hold one: no busy wait, every failure an expectation.

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

class FileConnection {
public:
    explicit FileConnection(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~FileConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool exec(const QString &sql) const
    {
        QSqlQuery q(db());
        const bool done = q.exec(sql);
        EXPECT_TRUE(done) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        while (done && q.next()) {
        }
        return done;
    }
    // The first value of the statement's first row, or the error's text.
    QString text(const QString &sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toString() : "error: " + q.lastError().text();
    }
    // The PINs of these sample parcels that are retired.
    QStringList retired(const QStringList &pins) const
    {
        QStringList out;
        for (const QString &pin : pins)
            if (text("SELECT \"ACTIVE\" FROM \"PARCELS\" WHERE \"PIN\" = '" + pin + "'") == "N")
                out << pin;
        return out;
    }
    int tasks() const { return text("SELECT COUNT(*) FROM \"Tasks\"").toInt(); }
    // Every row of every table, as text, in an order of their own.
    QStringList rows() const
    {
        QStringList out;
        QStringList tables = db().tables();
        tables.sort();
        for (const QString &table : tables) {
            QSqlQuery q(db());
            EXPECT_TRUE(q.exec("SELECT * FROM \"" + table + "\"")) << q.lastError().text().toStdString();
            QStringList lines;
            while (q.next()) {
                QStringList values;
                for (int c = 0; c < q.record().count(); ++c)
                    values << q.value(c).toString();
                lines << table + "|" + values.join('|');
            }
            lines.sort();
            out << lines;
        }
        return out;
    }

private:
    QString m_name;
};

// The file's contents, hashed: a file put back is that file.
inline QByteArray digestOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// What SQLite left beside the register file.
inline QStringList besides(const QString &path)
{
    QStringList found;
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        if (QFile::exists(path + suffix))
            found << suffix;
    return found;
}

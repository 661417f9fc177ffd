#include "RegisterGenerator.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString folderPrefix(long folder, long folders)
{
    // Townships 01-20, sections 01-36, the blocks spread evenly over them.
    const long perSection = (folders + 20 * 36 - 1) / (20 * 36);
    const long township = folder / (36 * perSection) + 1;
    const long section = folder / perSection % 36 + 1;
    const long block = folder % perSection + 1;
    return QStringLiteral("%1%2%3").arg(township, 2, 10, QLatin1Char('0')).arg(section, 2, 10, QLatin1Char('0'))
        .arg(block, 3, 10, QLatin1Char('0'));
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool RegisterGenerator::runScript(const QString &connection, const QString &file, QString *error)
{
    QFile f(QStringLiteral(MARROWBY_SAMPLE_DIR) + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read ") + f.fileName());
    QString script = QString::fromUtf8(f.readAll());
    script.replace(QStringLiteral("{{ID}}"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    script.replace(QStringLiteral("{{LIKEOPS}}"), QStringLiteral("COLLATE NOCASE"));
    script.replace(QStringLiteral("{{SCHEMA.}}"), QString());
    QString statement;
    for (const QString &line : script.split(u'\n')) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            QSqlQuery query(QSqlDatabase::database(connection));
            if (!query.exec(statement))
                return fail(error, query.lastError().text() + QStringLiteral(": ") + statement);
            statement.clear();
        }
    }
    return true;
}

bool RegisterGenerator::Make(const QString &path, const RegisterSize &size, QString *error)
{
    if (size.folders < 2 || size.folders > 20 * 36 * 99 || size.bigFolder > 10000 || size.bigFolder >= size.parcels)
        return fail(error, QStringLiteral("unsupported register size"));
    QFile::remove(path);
    const QString connection = QStringLiteral("register-generator");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            return fail(error, db.lastError().text());
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        ok = runScript(connection, QStringLiteral("schema.sql"), error) &&
             runScript(connection, QStringLiteral("setup.sql"), error);
        if (ok) {
            db.transaction();
            QSqlQuery parcel(db), task(db), transaction(db);
            parcel.prepare(QStringLiteral("INSERT INTO \"PARCELS\" (\"ID\", \"PIN\", \"PARCELTYPE\", \"TOTACRES\", "
                                          "\"ACTIVE\", \"STATUS\", \"SUBNAME\") VALUES (?, ?, 3, ?, ?, ?, ?)"));
            task.prepare(QStringLiteral("INSERT INTO \"Tasks\" (\"ID\", \"Type\", \"Status\") VALUES (?, 1, 'C')"));
            transaction.prepare(QStringLiteral("INSERT INTO \"Transactions\" (\"TaskID\", \"MasterID\", \"TypeID\", "
                                               "\"PIN\", \"Role\") VALUES (?, ?, 1, ?, ?)"));
            const long others = size.parcels - size.bigFolder;
            long id = 0;
            for (long folder = 0; ok && folder < size.folders; ++folder) {
                const QString prefix = folderPrefix(folder, size.folders);
                const long count = folder == 0 ? size.bigFolder
                                               : others / (size.folders - 1) + (folder <= others % (size.folders - 1));
                for (long i = 0; ok && i < count; ++i) {
                    ++id;
                    // Large folder: parcels 000-999 with units 000-009; others: parcels from 001, unit 000.
                    const long lot = folder == 0 ? i / 10 : i % 999 + 1;
                    const long unit = folder == 0 ? i % 10 : i / 999;
                    const QString pin = prefix + QStringLiteral("%1%2").arg(lot, 3, 10, QLatin1Char('0'))
                                                     .arg(unit, 3, 10, QLatin1Char('0'));
                    const bool retired = id % 10 == 0;
                    parcel.addBindValue(qlonglong(id));
                    parcel.addBindValue(pin);
                    parcel.addBindValue(double(id % 997) / 10.0);
                    parcel.addBindValue(retired ? QStringLiteral("N") : QStringLiteral("Y"));
                    parcel.addBindValue(retired ? QVariant(QStringLiteral("H"))
                                        : id % 3 == 0 ? QVariant(QMetaType::fromType<QString>())
                                                      : QVariant(QStringLiteral("L")));
                    parcel.addBindValue(QStringLiteral("SUBDIVISION %1").arg(id % 500));
                    ok = parcel.exec();
                    task.addBindValue(qlonglong(id));
                    ok = ok && task.exec();
                    for (long t = 0; ok && t < size.transactionsPerParcel; ++t) {
                        transaction.addBindValue(qlonglong(id));
                        transaction.addBindValue(qlonglong(id));
                        transaction.addBindValue(pin);
                        transaction.addBindValue(t == 0 ? QStringLiteral("C") : QStringLiteral("P"));
                        ok = transaction.exec();
                    }
                }
            }
            if (!ok)
                fail(error, parcel.lastError().text() + task.lastError().text() + transaction.lastError().text());
            ok = db.commit() && ok;
            QSqlQuery(db).exec(QStringLiteral("ANALYZE"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

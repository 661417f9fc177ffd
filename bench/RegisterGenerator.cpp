/*
 * Fills an empty database with a large register: the sample's scripts give the schema and the
 * reference rows, then parcels and tasks are computed from running numbers, not drawn at random.
 * Make() and MakePostgres() check the size, open a connection of their own and pass its name to
 * fill(), which does the work for both databases. A stamp of the size is written last, beside the
 * file or as the schema's comment, so a run that broke off leaves none. The other PostgreSQL
 * methods copy, drop, open or identify such a schema. Failures travel as false with a text in the
 * caller's string.
 */
#include "RegisterGenerator.h"

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace {

// The sample's rows that a project needs to open and to record tasks; its
// parcels, tasks and transactions are left out.
const QStringList ReferenceTables{QStringLiteral("Users"), QStringLiteral("TransTypes"),
                                  QStringLiteral("TaskTypes"), QStringLiteral("AttachmentTypes")};

// Task types of the generated tasks (ids in the sample's order: SPLIT,
// COMBINE, Custom, ADD) and the transaction types of their parents and
// children (RETIRE, ADD).
constexpr int TaskTypesUsed[] = {7, 8, 12, 1};
constexpr int ParentTransType = 3;
constexpr int ChildTransType = 1;

// The blocks per section are rounded up, so that the township stays within 20. For 3600 folders
// there are 5, and folder 187 becomes township 187 / 180 + 1 = 2, section 37 % 36 + 1 = 2 and
// block 187 % 5 + 1 = 3: "0202003". Folder 0 gives "0101001", which BigFolderPrefix() repeats as a
// literal, so the two must be changed together.
QString folderPrefix(long folder, long folders)
{
    // Townships 01-20, sections 01-36, the blocks spread evenly over them.
    const long perSection = (folders + 20 * 36 - 1) / (20 * 36);
    const long township = folder / (36 * perSection) + 1;
    const long section = folder / perSection % 36 + 1;
    const long block = folder % perSection + 1;
    return QStringLiteral("%1%2%3")
        .arg(township, 2, 10, QLatin1Char('0'))
        .arg(section, 2, 10, QLatin1Char('0'))
        .arg(block, 3, 10, QLatin1Char('0'));
}

// Returns false in both cases, so that a caller can write "return fail(...)" or "step ||
// fail(...)". A null `error` drops the text, which PostgresStamp() relies on.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Runs a sample script's statements (cut at lines that end with ";"), the
// placeholders filled for the database; with `tables`, only the INSERTs into
// those tables.
bool runScript(QSqlDatabase db, bool postgres, const QString &schema, const QString &file,
               const QStringList &tables, QString *error)
{
    QFile f(QStringLiteral(MARROWBY_SAMPLE_DIR) + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read ") + f.fileName());
    QString script = QString::fromUtf8(f.readAll());
    script.replace(QStringLiteral("{{ID}}"), postgres ? QStringLiteral("SERIAL PRIMARY KEY")
                                                      : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    script.replace(QStringLiteral("{{LIKEOPS}}"),
                   postgres ? QStringLiteral("text_pattern_ops") : QStringLiteral("COLLATE NOCASE"));
    script.replace(QStringLiteral("{{PINOPS}}"), postgres ? QStringLiteral("text_pattern_ops") : QString());
    // The placeholder includes the dot, so an empty schema leaves a bare table name and not one
    // that starts with a dot.
    script.replace(QStringLiteral("{{SCHEMA.}}"), schema.isEmpty() ? QString() : schema + u'.');
    // Compares the start of the text, with the quotes and the space after the table name. An
    // INSERT laid out in another way is skipped without an error.
    const auto wanted = [&tables](const QString &statement) {
        if (tables.isEmpty())
            return true;
        for (const QString &table : tables)
            if (statement.startsWith(QStringLiteral("INSERT INTO \"%1\" ").arg(table)))
                return true;
        return false;
    };
    QString statement;
    for (const QString &line : script.split(u'\n')) {
        // Blank lines and comments are dropped between statements, which also lets wanted() find
        // INSERT as the first characters. Within a statement they stay, since such a line may
        // belong to a text value.
        if (statement.isEmpty() &&
            (line.trimmed().startsWith(QLatin1String("--")) || line.trimmed().isEmpty()))
            continue;
        statement += line + u'\n';
        // A semicolon in the middle of a line does not cut, and text after the last line that ends
        // with one is not run.
        if (!line.trimmed().endsWith(u';'))
            continue;
        if (wanted(statement)) {
            QSqlQuery query(db);
            if (!query.exec(statement))
                return fail(error, query.lastError().text() + QStringLiteral(": ") + statement.left(200));
        }
        // Cleared after a skipped statement too, or the next one would be glued to it and fail the
        // test of wanted().
        statement.clear();
    }
    return true;
}

// Inserts rows a few hundred at a time: one statement of many VALUES rows,
// prepared once, and a last one for the rows left over.
class BatchInsert {
public:
    // `head` has to end with "VALUES ", since statement() appends the rows directly to it.
    BatchInsert(QSqlDatabase db, const QString &head, int columns)
        : m_db(db), m_head(head), m_columns(columns)
    {
        m_full = QSqlQuery(db);
        m_full.prepare(statement(RowsPerStatement));
    }

    // A row must hold exactly m_columns values: the buffer is flat, and the rows are told apart by
    // count alone. Until 400 rows are together nothing reaches the database, so an error can
    // surface up to 399 rows after the one that caused it.
    bool Add(const QVariantList &row)
    {
        m_values << row;
        return m_values.size() < qsizetype(RowsPerStatement) * m_columns || run(m_full);
    }

    // To be called after the last Add(), or the rows still in the buffer are lost: of 1000 rows,
    // 800 go out in two full statements and 200 here. An empty buffer counts as success, as VALUES
    // without a row is not valid SQL.
    bool Flush()
    {
        if (m_values.isEmpty())
            return true;
        QSqlQuery last(m_db);
        last.prepare(statement(int(m_values.size() / m_columns)));
        return run(last);
    }

    QString Error() const { return m_error; }

private:
    // With the 7 and 8 columns used below this makes 2800 and 3200 bound values in a statement.
    // Databases limit that number, so weigh it against the column count before raising it.
    static constexpr int RowsPerStatement = 400;

    // For 3 columns and 2 rows the head is followed by "(?,?,?),(?,?,?)".
    QString statement(int rows) const
    {
        QStringList marks(m_columns, QStringLiteral("?"));
        const QString row = u'(' + marks.join(u',') + u')';
        return m_head + QStringList(rows, row).join(u',');
    }

    // Binds the values in the order of the buffer and empties it before the statement runs, so a
    // failed batch is not sent again. After an execution addBindValue() starts at the first
    // placeholder again, which is what lets m_full serve one batch after another.
    bool run(QSqlQuery &query)
    {
        for (const QVariant &value : std::as_const(m_values))
            query.addBindValue(value);
        m_values.clear();
        if (query.exec())
            return true;
        m_error = query.lastError().text();
        return false;
    }

    QSqlDatabase m_db;
    QString m_head;
    int m_columns;
    QSqlQuery m_full;
    QVariantList m_values;
    QString m_error;
};

// Kept in memory so that insertTasks() can take IDs and PINs without reading the table back. The
// `id` is the position in the list plus one.
struct Parcel {
    qlonglong id;
    QString pin;
};

// Every parcel in PIN order of its folder: the large folder's parcels 000-999
// with units 000-009, the others' parcels from 001 with unit 000 (and further
// units past 999 parcels).
std::vector<Parcel> parcelNumbers(const RegisterSize &size)
{
    std::vector<Parcel> parcels;
    parcels.reserve(size.parcels);
    const long others = size.parcels - size.bigFolder;
    qlonglong id = 0;
    for (long folder = 0; folder < size.folders; ++folder) {
        const QString prefix = folderPrefix(folder, size.folders);
        // The remainder is dealt out one apiece to the folders after the large one. By default
        // 990,000 parcels fall on 3599 folders: 275 each, and one more for folders 1 to 275. With
        // fewer than two folders this would divide by zero, hence the callers' check.
        const long count = folder == 0
                               ? size.bigFolder
                               : others / (size.folders - 1) + (folder <= others % (size.folders - 1));
        for (long i = 0; i < count; ++i) {
            // In the large folder i = 9999 gives lot 999 and unit 009, the last lot that three
            // digits hold, hence the limit of 10,000. Elsewhere i = 998 gives lot 999 with unit
            // 000, and i = 999 starts again at lot 001 with unit 001.
            const long lot = folder == 0 ? i / 10 : i % 999 + 1;
            const long unit = folder == 0 ? i % 10 : i / 999;
            parcels.push_back({++id, prefix + QStringLiteral("%1%2")
                                                  .arg(lot, 3, 10, QLatin1Char('0'))
                                                  .arg(unit, 3, 10, QLatin1Char('0'))});
        }
    }
    return parcels;
}

// One parcel in ten retired ("H"); of the active ones a third without a link
// status in the generated mix, none in the all-linked one.
QVariant linkStatus(qlonglong id, bool allLinked)
{
    // Tested before the third, so parcel 30 is "H" and not without a status. Of parcels 1 to 30,
    // 27 are active and 9 of those have no status.
    if (id % 10 == 0)
        return QStringLiteral("H");
    // A null value of text type, stored as SQL NULL and not as an empty text.
    if (id % 3 == 0 && !allLinked)
        return QVariant(QMetaType::fromType<QString>());
    return QStringLiteral("L");
}

// "ACTIVE" repeats the id % 10 test of linkStatus(), so that "N" and "H" fall on the same parcels;
// change both together. The acres run from 0.0 to 99.6, and the subdivision names repeat after 500
// parcels.
bool insertParcels(QSqlDatabase db, const std::vector<Parcel> &parcels, bool allLinked, QString *error)
{
    BatchInsert insert(
        db,
        QStringLiteral("INSERT INTO \"PARCELS\" (\"ID\", \"PIN\", \"PARCELTYPE\", \"TOTACRES\", "
                       "\"ACTIVE\", \"STATUS\", \"SUBNAME\") VALUES "),
        7);
    for (const Parcel &p : parcels)
        if (!insert.Add({p.id, p.pin, 3, double(p.id % 997) / 10.0,
                         p.id % 10 == 0 ? QStringLiteral("N") : QStringLiteral("Y"),
                         linkStatus(p.id, allLinked), QStringLiteral("SUBDIVISION %1").arg(p.id % 500)}))
            return fail(error, insert.Error());
    return insert.Flush() || fail(error, insert.Error());
}

// Task t works on the parcels from its own (t-1 modulo the parcels) on: the
// first a parent, the others children. Tasks open a few hours apart over the
// years; one in a hundred is still open.
bool insertTasks(QSqlDatabase db, const std::vector<Parcel> &parcels, const RegisterSize &size,
                 QString *error)
{
    BatchInsert task(db,
                     QStringLiteral("INSERT INTO \"Tasks\" (\"ID\", \"Type\", \"Genesis\", \"GUID\", "
                                    "\"UserOpen\", \"TimeOpen\", \"IsNumber\", \"Status\") VALUES "),
                     8);
    // The two buffers fill at different speeds: with 3 transactions per task the first 400
    // transactions go out at task 134, the first 400 tasks at task 400. A foreign key on "TaskID"
    // that is checked at once would refuse this order.
    BatchInsert transaction(
        db,
        QStringLiteral("INSERT INTO \"Transactions\" (\"TaskID\", \"MasterID\", \"TypeID\", "
                       "\"PIN\", \"Role\", \"UserCloseID\", \"TimeClose\") VALUES "),
        7);
    const QDateTime first(QDate(2000, 1, 1), QTime(8, 0));
    const qlonglong tasks = size.Tasks();
    // Spreads the tasks over 25 years, at least a minute apart. A million tasks give 788,400,000 /
    // 1,000,000 = 788 seconds, so task 1 opens at 08:13:08 on the first day. Above 13,140,000
    // tasks the minute applies and the span grows past 25 years.
    const qlonglong spacing = qMax<qlonglong>(60, 25LL * 365 * 24 * 3600 / qMax<qlonglong>(1, tasks));
    const QVariant never(QMetaType::fromType<QString>());
    for (qlonglong t = 1; t <= tasks; ++t) {
        const bool open = t % 100 == 0;
        const QString opened = first.addSecs(t * spacing).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        const qlonglong user = t % 3 + 1;
        // The GUID is the task's number in hexadecimal, padded to 32 digits, and so differs from
        // task to task. The types begin with the second entry: task 1 gets 8, task 4 gets 7.
        if (!task.Add({t, TaskTypesUsed[t % 4], QStringLiteral("Generated"),
                       QStringLiteral("%1").arg(t, 32, 16, QLatin1Char('0')).toUpper(), user, opened, 0,
                       open ? QStringLiteral("O") : QStringLiteral("C")}))
            return fail(error, task.Error());
        for (long n = 0; n < size.transactionsPerTask; ++n) {
            // The modulo wraps at the end of the list: with a million parcels and tasks, the last
            // task works on parcels 1,000,000, 1 and 2.
            const Parcel &p = parcels[(t - 1 + n) % qlonglong(parcels.size())];
            // The transactions of a closed task carry its opening time and user as their closing
            // ones; those of an open task have NULL in both columns.
            if (!transaction.Add({t, p.id, n == 0 ? ParentTransType : ChildTransType, p.pin,
                                  n == 0 ? QStringLiteral("P") : QStringLiteral("C"),
                                  open ? never : QVariant(user), open ? never : QVariant(opened)}))
                return fail(error, transaction.Error());
        }
    }
    if (!task.Flush())
        return fail(error, task.Error());
    return transaction.Flush() || fail(error, transaction.Error());
}

// Steps joined with && stop at the first failure, so `error` keeps the text of that one.
bool exec(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    return query.exec(sql) || fail(error, query.lastError().text() + QStringLiteral(": ") + sql);
}

} // namespace

// Counts with Tasks(), so that 0 and an explicit number equal to the parcels give the same line.
// MakePostgres() puts the text between single quotes, so it must not contain one. A change of
// wording makes the registers already made look like ones of another size.
QString RegisterSize::Stamp() const
{
    return QStringLiteral(
               "spread blocks, %1 parcels, %2 folders, %3 in the large one, %4 tasks of %5 transactions, %6")
        .arg(parcels)
        .arg(folders)
        .arg(bigFolder)
        .arg(Tasks())
        .arg(transactionsPerTask)
        .arg(allLinked ? QStringLiteral("every active parcel linked") : QStringLiteral("a third unlinked"));
}

// Needs a connection that its caller has opened. The scripts get the schema's name, but the
// inserts here use bare table names, so on PostgreSQL the search path has to be set beforehand.
bool RegisterGenerator::fill(const QString &connection, bool postgres, const QString &schema,
                             const RegisterSize &size, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(connection);
    if (!runScript(db, postgres, schema, QStringLiteral("schema.sql"), {}, error) ||
        !runScript(db, postgres, schema, QStringLiteral("setup.sql"), {}, error) ||
        !runScript(db, postgres, schema, QStringLiteral("data.sql"), ReferenceTables, error))
        return false;
    const std::vector<Parcel> parcels = parcelNumbers(size);
    // One transaction holds all the batches, so that a statement of 400 rows is not a commit of
    // its own.
    if (!db.transaction())
        return fail(error, db.lastError().text());
    if (!insertParcels(db, parcels, size.allLinked, error) || !insertTasks(db, parcels, size, error)) {
        db.rollback();
        return false;
    }
    // Has to come before the last step, since PostgreSQL refuses VACUUM inside a transaction.
    if (!db.commit())
        return fail(error, db.lastError().text());
    // Rows inserted with explicit IDs do not advance a serial column's sequence; without this the
    // next insert would draw an ID already taken. "Transactions" is not in the list because its
    // rows leave the ID to the database.
    if (postgres)
        for (const char *table : {"PARCELS", "Tasks"})
            if (!exec(db,
                      QStringLiteral("SELECT setval(pg_get_serial_sequence('\"%1\"', 'ID'), "
                                     "(SELECT MAX(\"ID\") FROM \"%1\"))")
                          .arg(QLatin1String(table)),
                      error))
                return false;
    // As an office's server keeps its tables: vacuumed (the visibility map
    // lets an index answer alone) and analysed.
    return exec(db, postgres ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"), error);
}

bool RegisterGenerator::Make(const QString &path, const RegisterSize &size, QString *error)
{
    // The old stamp goes first, so that a failure at a later step cannot leave it beside a
    // register it does not describe.
    QFile::remove(path + QStringLiteral(".size"));
    // These limits keep the PINs well formed: two folders for the division in parcelNumbers(), 99
    // blocks in a section, three digits for the large folder's lots. One transaction is the least
    // that gives a task its parent.
    if (size.folders < 2 || size.folders > 20 * 36 * 99 || size.bigFolder > 10000 ||
        size.bigFolder >= size.parcels || size.transactionsPerTask < 1)
        return fail(error, QStringLiteral("unsupported register size"));
    // SQLite would open an existing file as it is, and the scripts would run on top of the old
    // tables.
    QFile::remove(path);
    const QString connection = QStringLiteral("register-generator");
    bool ok = false;
    {
        // The handle lives in this block alone: removeDatabase() below expects handles and queries
        // to be gone, and Qt warns of a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            // Without a journal and without waiting for the disk the load is faster, but a run
            // that breaks off can leave a damaged file. The missing stamp tells it from a finished
            // one.
            ok = exec(db, QStringLiteral("PRAGMA journal_mode=OFF"), error) &&
                 exec(db, QStringLiteral("PRAGMA synchronous=OFF"), error) &&
                 fill(connection, false, QString(), size, error);
        } else {
            fail(error, db.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    QFile stamp(path + QStringLiteral(".size"));
    // A stamp that cannot be written does not change the result; the register then reads as one
    // without a stamp.
    if (ok && stamp.open(QIODevice::WriteOnly))
        stamp.write(size.Stamp().toUtf8());
    return ok;
}

// "host=db;port=5432" and "bench" give "pgsql:host=db;port=5432;options='-c search_path=bench'".
// Both parts are filled in one pass, so a "%2" inside `server` would stay as it is.
QString RegisterGenerator::PostgresDataSource(const QString &server, const QString &schema)
{
    return QStringLiteral("pgsql:%1;options='-c search_path=%2'").arg(server, schema);
}

namespace {

// Schema names are set into SQL text and connection options, where a bound value is not possible,
// so the characters are restricted instead: "bench_2" passes, "bench-2" and an empty name do not.
// The test below 128 shuts out letters such as "é", which isLetterOrNumber() accepts.
bool plainSchemaName(const QString &schema)
{
    if (schema.isEmpty())
        return false;
    for (const QChar c : schema)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    return true;
}

} // namespace

// Size and name are checked before connecting, so a refused call leaves an existing schema as it
// was.
bool RegisterGenerator::MakePostgres(const QString &server, const QString &schema, const RegisterSize &size,
                                     QString *error)
{
    if (size.folders < 2 || size.folders > 20 * 36 * 99 || size.bigFolder > 10000 ||
        size.bigFolder >= size.parcels || size.transactionsPerTask < 1)
        return fail(error, QStringLiteral("unsupported register size"));
    if (!plainSchemaName(schema))
        return fail(error, QStringLiteral("a schema name of letters, digits and \"_\" only"));
    const QString connection = QStringLiteral("register-generator-pg");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        if (openPostgres(connection, server, error)) {
            // Dropping the schema takes its old stamp along, and the new one is set after fill()
            // has succeeded. The search path lets the bare table names of fill() land in the new
            // schema. A failure in between leaves a partly filled schema without a stamp.
            ok =
                exec(db, QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema), error) &&
                exec(db, QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema), error) &&
                exec(db, QStringLiteral("SET search_path TO \"%1\"").arg(schema), error) &&
                exec(db, QStringLiteral("SET synchronous_commit TO OFF"), error) &&
                fill(connection, true, schema, size, error) &&
                exec(db, QStringLiteral("COMMENT ON SCHEMA \"%1\" IS '%2'").arg(schema, size.Stamp()), error);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// `to` is dropped before the rows are read, so equal names would destroy the source. The copy gets
// no stamp: PostgresStamp() returns an empty text for it.
bool RegisterGenerator::CopyPostgres(const QString &server, const QString &from, const QString &to,
                                     QString *error)
{
    if (!plainSchemaName(from) || !plainSchemaName(to) || from == to)
        return fail(error, QStringLiteral("two schema names of letters, digits and \"_\" only"));
    const QString connection = QStringLiteral("register-generator-copy");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        if (openPostgres(connection, server, error)) {
            QStringList tables;
            QSqlQuery list(db);
            list.prepare(
                QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = ? ORDER BY tablename"));
            list.addBindValue(from);
            if (list.exec())
                while (list.next())
                    tables << list.value(0).toString();
            // An empty list, also after a failed query, ends the work here, before the target is
            // dropped.
            ok = !tables.isEmpty() || fail(error, QStringLiteral("the schema %1 has no tables").arg(from));
            ok = ok && exec(db, QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(to), error) &&
                 exec(db, QStringLiteral("CREATE SCHEMA \"%1\"").arg(to), error);
            for (const QString &table : std::as_const(tables)) {
                QString quotedTable = table;
                quotedTable.replace(u'"', QStringLiteral("\"\""));
                // Once a step has failed, the remaining tables are passed over and `error` keeps
                // the first text. LIKE copies neither foreign keys nor the sequence behind a
                // serial column, whose default goes on drawing from the source's, so the copy
                // needs its source to stay.
                ok = ok &&
                     exec(db,
                          QStringLiteral("CREATE TABLE \"%1\".\"%3\" (LIKE \"%2\".\"%3\" INCLUDING ALL)")
                              .arg(to, from, quotedTable),
                          error) &&
                     exec(db,
                          QStringLiteral("INSERT INTO \"%1\".\"%3\" SELECT * FROM \"%2\".\"%3\"")
                              .arg(to, from, quotedTable),
                          error);
            }
            ok = ok && exec(db, QStringLiteral("VACUUM ANALYZE"), error);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// A schema that does not exist counts as success.
bool RegisterGenerator::DropPostgres(const QString &server, const QString &schema, QString *error)
{
    if (!plainSchemaName(schema))
        return fail(error, QStringLiteral("a schema name of letters, digits and \"_\" only"));
    const QString connection = QStringLiteral("register-generator-drop");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        ok = openPostgres(connection, server, error) &&
             exec(db, QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema), error);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

bool RegisterGenerator::OpenPostgres(const QString &connection, const QString &server, const QString &schema,
                                     QString *error)
{
    if (!plainSchemaName(schema))
        return fail(error, QStringLiteral("a schema name of letters, digits and \"_\" only"));
    // The options take effect when a connection opens, so they are set before openPostgres(),
    // which leaves them alone. The false keeps database() from opening it at this point.
    QSqlDatabase::database(connection, false)
        .setConnectOptions(QStringLiteral("options='-c search_path=%1'").arg(schema));
    return openPostgres(connection, server, error);
}

// Opens a connection that was added beforehand; closing and removing it is left to the caller.
// Keys other than the five below are ignored.
bool RegisterGenerator::openPostgres(const QString &connection, const QString &server, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    // Options as "key=value;..." pairs: the server's host, port, user and database.
    for (const QString &option : server.split(u';', Qt::SkipEmptyParts)) {
        const QString key = option.section(u'=', 0, 0).trimmed();
        // Takes everything after the first "=", so a value may itself contain one, though not a
        // semicolon.
        const QString value = option.section(u'=', 1).trimmed();
        if (key == QLatin1String("host"))
            db.setHostName(value);
        else if (key == QLatin1String("port"))
            db.setPort(value.toInt());
        else if (key == QLatin1String("user"))
            db.setUserName(value);
        else if (key == QLatin1String("dbname"))
            db.setDatabaseName(value);
        else if (key == QLatin1String("password"))
            db.setPassword(value);
    }
    return db.open() || fail(error, db.lastError().text());
}

// A server that cannot be reached, an unknown schema and a schema without a comment all give an
// empty text. The name is bound as a value here, so it needs no plainSchemaName().
QString RegisterGenerator::PostgresStamp(const QString &server, const QString &schema)
{
    const QString connection = QStringLiteral("register-generator-stamp");
    QString stamp;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        if (openPostgres(connection, server, nullptr)) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace "
                                         "WHERE nspname = ?"));
            query.addBindValue(schema);
            if (query.exec() && query.next())
                stamp = query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return stamp;
}

QString RegisterGenerator::FileStamp(const QString &path)
{
    QFile file(path + QStringLiteral(".size"));
    // The register has to exist as well: a stamp left beside a deleted file counts as none.
    return QFile::exists(path) && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                                 : QString();
}

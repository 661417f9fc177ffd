/*
 * Writes the task and range documents it accepts to a table in an ODBC database, one row each.
 * Initialize reads the options, opens a connection of its own and makes the table; later calls
 * find that connection by its name, so Initialize has to come first. A task document is parsed for
 * its Task ID, a range document is read whole and given the next row number, and both end in
 * store. The sending calls clear the three message lists first, so the lists describe the last
 * call. killPlugin closes the connection.
 */
#include "SampleSwapComponent.h"

#include "platform/plugin/PlugInRangeXml.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QXmlStreamReader>

namespace {

// The task id of a task document (Task/@ID); false when the text is not a
// well-formed document of that shape.
bool readTaskId(const QByteArray &document, QString &id, QString &why)
{
    QXmlStreamReader xml(document);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // The predefined entities arrive as plain characters, so ordinary escaped text is not
        // refused here.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            why = QStringLiteral("The task document holds a DTD or an entity.");
            return false;
        case QXmlStreamReader::StartElement:
            // The root is depth 1, so an eighth level passes and a ninth is refused.
            if (++depth > 8) {
                why = QStringLiteral("The task document is nested too deeply.");
                return false;
            }
            // Depth 3 is a grandchild of the root. A Task at another level is ignored and the last
            // of several wins; with none, id stays as the caller passed it and the document still
            // passes.
            if (depth == 3 && xml.name() == QLatin1String("Task"))
                id = xml.attributes().value(QLatin1String("ID")).toString();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so only this test tells a broken document from a
    // finished one. The id may already be set by then: go by the return value.
    if (xml.hasError()) {
        why = QStringLiteral("The task document is not well-formed: ") + xml.errorString();
        return false;
    }
    return true;
}

} // namespace

SampleSwapComponent::SampleSwapComponent() : m_columns(std::make_shared<QStringList>()) {}

SampleSwapComponent::~SampleSwapComponent()
{
    // Does nothing when killPlugin has already run, as that empties the connection name.
    killPlugin();
}

// Initialize stores the keys in lower case, so key must be lower case too. The fallback serves
// only a missing key: "caption=" gives an empty text.
QString SampleSwapComponent::option(const char *key, const QString &fallback) const
{
    return m_options.value(QLatin1String(key), fallback);
}

void SampleSwapComponent::begin()
{
    m_results.clear();
    m_vendorErrors.clear();
    m_plugInErrors.clear();
}

// Returns false so that a caller can report and leave in one statement.
bool SampleSwapComponent::fail(const QString &why)
{
    m_plugInErrors << why;
    m_results << QStringLiteral("Nothing was stored.");
    return false;
}

bool SampleSwapComponent::Initialize(const QString &dsnName, const QString &setting2, const QString &setting3,
                                     const QString &setting4, const QString &setting5)
{
    begin();
    for (const QString &pair : setting4.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first "=" splits, so a value may hold more of them. " Table = Swaps " gives
        // "table" and "Swaps"; a part with no "=" or nothing before it is skipped, and a repeated
        // key takes its last value.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0)
            m_options.insert(pair.left(eq).trimmed().toLower(), pair.mid(eq + 1).trimmed());
    }
    *m_columns = option("columns", QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The shared list itself is changed, not the pointer, so whoever already holds
    // SelectedMasterColumns sees the new names.
    for (QString &column : *m_columns)
        column = column.trimmed();
    // A table name cannot be bound like a value and is joined into the SQL text, so it is checked
    // before a statement is built. SWAP_2 passes, 2SWAP and SWAP-2 do not.
    const QString table = option("table", QStringLiteral("SWAPDOCUMENTS"));
    if (!QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$")).match(table).hasMatch())
        return fail(QStringLiteral("The table name is not a plain name."));
    // The default is written back because the later calls ask for the table with an empty
    // fallback.
    m_options.insert(QStringLiteral("table"), table);
    m_dsn = dsnName;
    // Qt keeps its connections by name and replaces one whose name is used again, so each
    // component needs a name of its own.
    m_connection = QStringLiteral("sampleswap-") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connection);
    db.setDatabaseName(dsnName);
    if (!setting2.isEmpty())
        db.setUserName(setting2);
    if (!setting3.isEmpty())
        db.setPassword(setting3);
    if (!db.open())
        return fail(QStringLiteral("The swap database cannot be opened."));
    QSqlQuery create(db);
    if (!create.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
            QStringLiteral(" (SEQ INTEGER, EVENT VARCHAR(20), TASKTYPE VARCHAR(255), TASKID INTEGER, "
                           "DOCUMENT TEXT)")))
        return fail(QStringLiteral("The swap table cannot be made: ") + create.lastError().text());
    Q_UNUSED(setting5);
    return true;
}

bool SampleSwapComponent::UserIsAdministrator(QString &userName)
{
    Q_UNUSED(userName);
    return option("admin", QStringLiteral("Y")).compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

bool SampleSwapComponent::initPlugIn()
{
    begin();
    // The false keeps Qt from opening the connection here: a closed one is reported, not revived.
    if (m_connection.isEmpty() || !QSqlDatabase::database(m_connection, false).isOpen())
        return fail(QStringLiteral("The swap database is not open."));
    m_results << QStringLiteral("Sample swap plug-in ready on ") + m_dsn;
    return true;
}

// MAX over an empty table still gives one row, holding null, so numbering starts at 1; a highest
// SEQ of 41 gives 42. A failed query gives -1 without a message, which leaves the report to the
// caller.
long SampleSwapComponent::NextTaskID()
{
    begin();
    QSqlQuery next(QSqlDatabase::database(m_connection, false));
    if (!next.exec(QStringLiteral("SELECT MAX(SEQ) FROM ") + option("table", QString())) || !next.next())
        return -1;
    return next.value(0).isNull() ? 1 : next.value(0).toLongLong() + 1;
}

// Adds to the message lists only on failure and does not clear them. An invalid taskId is bound as
// null.
bool SampleSwapComponent::store(qint64 seq, const QString &event, const QString &type, const QVariant &taskId,
                                const QByteArray &document)
{
    QSqlQuery insert(QSqlDatabase::database(m_connection, false));
    insert.prepare(QStringLiteral("INSERT INTO ") + option("table", QString()) +
                   QStringLiteral(" (SEQ, EVENT, TASKTYPE, TASKID, DOCUMENT) VALUES (?, ?, ?, ?, ?)"));
    insert.addBindValue(seq);
    insert.addBindValue(event);
    insert.addBindValue(type);
    insert.addBindValue(taskId);
    insert.addBindValue(QString::fromUtf8(document));
    if (!insert.exec())
        return fail(QStringLiteral("The document could not be stored: ") + insert.lastError().text());
    return true;
}

// The caller's taskId becomes SEQ and the number in the document becomes TASKID; the two may
// differ.
bool SampleSwapComponent::SendTaskToPlugInXML(long &taskId, QString &taskType, long &attributeEventType,
                                              const QByteArray &document)
{
    begin();
    if (document.isEmpty())
        return fail(QStringLiteral("No document was received."));
    QString id, why;
    if (!readTaskId(document, id, why))
        return fail(why);
    bool whole = false;
    // An ID of "57" is stored as 57. A missing ID or "A57" leaves whole false and TASKID null, and
    // the document is still stored.
    const qint64 documentId = id.toLongLong(&whole);
    if (!store(taskId, QString::number(attributeEventType), taskType,
               whole ? QVariant(documentId) : QVariant(), document))
        return false;
    m_results << QStringLiteral("Task ") + id + QStringLiteral(" stored as ") + QString::number(taskId);
    return true;
}

// The document is read and its direction compared, case included, before the table is queried.
bool SampleSwapComponent::storeRange(const QByteArray &document, const char *direction)
{
    begin();
    PlugInRangeXml::Range range;
    QString why;
    if (!PlugInRangeXml::Read(document, range, why))
        return fail(why);
    if (range.direction != QLatin1String(direction))
        return fail(QStringLiteral("The range document is not an ") + QLatin1String(direction) +
                    QStringLiteral(" range."));
    // NextTaskID clears the message lists, so a message added before this call would be lost.
    const long seq = NextTaskID();
    begin();
    if (seq < 0)
        return fail(QStringLiteral("The swap table cannot be read."));
    if (!store(seq, QLatin1String(direction), range.type, QVariant(), document))
        return false;
    m_results << QLatin1String(direction) + QStringLiteral(" of ") + range.type + QStringLiteral(" ") +
                     range.low + QStringLiteral(" to ") + range.high + QStringLiteral(" stored as ") +
                     QString::number(seq);
    return true;
}

QString SampleSwapComponent::GetAboutInfo()
{
    return QStringLiteral("Sample swap plug-in: stores every document in the table ") +
           option("table", QString()) + QStringLiteral(" of ") + m_dsn + QLatin1Char('.');
}

void SampleSwapComponent::killPlugin()
{
    if (m_connection.isEmpty())
        return;
    {
        // The inner block ends this handle before removeDatabase runs; Qt warns that the
        // connection is still in use when a handle outlives it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    // The empty name marks the component as closed: a second call returns at once and initPlugIn
    // refuses.
    m_connection.clear();
}

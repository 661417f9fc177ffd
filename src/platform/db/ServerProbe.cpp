/*
 * Finds out how a PostgreSQL server meets a login by speaking the opening of its wire protocol
 * over a plain socket. Ask works out host, port, user and database from the connection's settings;
 * askAt then connects, sends the startup message and collects the reply. After each read the whole
 * reply is parsed again from its first byte, until the parser says more bytes would change
 * nothing. No state is kept between calls, and the waits block the calling thread.
 */
#include "platform/db/ServerProbe.h"

#include "platform/db/OdbcDriverManager.h"

#include <QHash>
#include <QLocalSocket>
#include <QSqlDatabase>
#include <QTcpSocket>
#include <QtEndian>

#include <memory>

namespace {

constexpr int DefaultPort = 5432;
// Where a server on this machine listens when no host is named.
const QLatin1String DefaultSocketFolder("/var/run/postgresql");

void appendInt32(QByteArray &bytes, quint32 value)
{
    // The protocol sends integers high byte first whatever the machine's own order: 18 goes out as
    // 0 0 0 18.
    char buffer[4];
    qToBigEndian(value, buffer);
    bytes.append(buffer, 4);
}

void appendText(QByteArray &bytes, const QString &text)
{
    bytes.append(text.toUtf8());
    bytes.append('\0');
}

// The key=value fields of an ODBC connection text, keys in lower case.
QHash<QString, QString> fieldsOf(const QString &text)
{
    QHash<QString, QString> fields;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // Cuts at the first "=", so a value may hold further ones. A part without a key is
        // skipped, and a repeated key keeps its last value.
        if (eq > 0)
            fields.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return fields;
}

} // namespace

QByteArray ServerProbe::StartupMessage(const QString &user, const QString &database)
{
    QByteArray body;
    // The major version sits in the high 16 bits and the minor in the low ones, so 3.0 is 196608.
    appendInt32(body, 3u << 16); // protocol 3.0
    appendText(body, QStringLiteral("user"));
    appendText(body, user);
    // Without this pair the server takes the user name as the database name.
    if (!database.isEmpty()) {
        appendText(body, QStringLiteral("database"));
        appendText(body, database);
    }
    // An empty name ends the list of pairs.
    body.append('\0');
    QByteArray message;
    // The length counts its own four bytes. User "bob" without a database makes a body of 5 + 4 +
    // 5 = 14 with the closing zero, so 18 is sent.
    appendInt32(message, quint32(body.size() + 4));
    return message + body;
}

ServerProbe::Answer ServerProbe::OfReply(const QByteArray &reply)
{
    bool whole = false;
    return answerOf(reply, whole);
}

ServerProbe::Answer ServerProbe::answerOf(const QByteArray &reply, bool &whole)
{
    whole = false;
    // The server's messages in order: a kind byte and a length each. A
    // server that trusts the login says so (authentication 0) and then
    // either refuses the role or is ready for a query.
    for (qsizetype at = 0;;) {
        // The header has not fully arrived. whole stays false, which tells askAt to read on.
        if (at + 5 > reply.size())
            return Answer::None;
        const char kind = reply.at(at);
        const qsizetype length = qsizetype(qFromBigEndian<quint32>(reply.constData() + at + 1));
        // A length includes its own four bytes, so less than 4 cannot be a message. The upper
        // bound keeps stray bytes of another protocol from passing as a long message still to wait
        // for.
        if (length < 4 || length > 65536)
            break;
        if (at + 1 + length > reply.size())
            return Answer::None;
        const QByteArray body = reply.mid(at + 5, length - 4);
        // The kind byte is not part of the length: a message of length 8 takes 9 bytes.
        at += 1 + length;
        if (kind == 'R' && body.size() >= 4) {
            if (qFromBigEndian<quint32>(body.constData()) == 0)
                continue;
            whole = true;
            return Answer::AsksForLogin;
        }
        if (kind == 'E') {
            whole = true;
            return answerOfError(body);
        }
        if (kind == 'Z') {
            whole = true;
            return Answer::LetsIn;
        }
        // Its settings, its key, a notice: read on.
        if (kind != 'S' && kind != 'K' && kind != 'N')
            break;
    }
    // Not the protocol.
    whole = true;
    return Answer::None;
}

ServerProbe::Answer ServerProbe::answerOfError(const QByteArray &body)
{
    // The fields of the error: a type byte and a text each; 'C' the SQLSTATE.
    for (qsizetype at = 0; at < body.size() && body.at(at) != '\0';) {
        const char field = body.at(at);
        const qsizetype end = body.indexOf('\0', at + 1);
        if (end < 0)
            break;
        if (field == 'C') {
            const QByteArray state = body.mid(at + 1, end - at - 1);
            // For example 28P01, a wrong password, counts as a refused login, while 3D000, an
            // unknown database, ends up as Other.
            if (state.startsWith("28"))
                return Answer::RefusesLogin;
            // Starting up or shutting down, too many connections, and the class of connection
            // failures.
            if (state == "57P03" || state == "53300" || state.startsWith("08"))
                return Answer::NotReady;
            return Answer::Other;
        }
        at = end + 1;
    }
    return Answer::Other;
}

bool ServerProbe::RefusesLogin(Answer answer)
{
    return answer == Answer::AsksForLogin || answer == Answer::RefusesLogin;
}

ServerProbe::Answer ServerProbe::Ask(const QSqlDatabase &db, int waitMs)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return askAt(db.hostName(), db.port(), db.userName(), db.databaseName(), waitMs);
    if (db.driverName() != QLatin1String("QODBC"))
        return Answer::None;
    // The server a psqlODBC connection names, in its text or its data source.
    const QString name = db.databaseName();
    QHash<QString, QString> fields = fieldsOf(name);
    // An ODBC database name is either a connection text or a bare data source name; the "=" tells
    // them apart.
    const QString dsn = name.contains(QLatin1Char('=')) ? fields.value(QStringLiteral("dsn")) : name;
    // The connection text wins over the data source, and within each the first key with a value
    // that isn't empty.
    const auto setting = [&](std::initializer_list<const char *> textKeys,
                             std::initializer_list<const char *> sourceKeys) {
        for (const char *key : textKeys)
            if (const QString v = fields.value(QLatin1String(key)); !v.isEmpty())
                return v;
        if (!dsn.isEmpty())
            for (const char *key : sourceKeys)
                if (const QString v = OdbcDriverManager::DataSourceSetting(dsn, QLatin1String(key));
                    !v.isEmpty())
                    return v;
        return QString();
    };
    const QString host = setting({"server", "servername"}, {"Servername", "Server"});
    if (host.isEmpty())
        return Answer::None;
    bool ok = false;
    // A missing or unreadable port leaves ok false, and DefaultPort is used below.
    const int port = setting({"port"}, {"Port"}).toInt(&ok);
    QString user = db.userName();
    if (user.isEmpty())
        user = setting({"uid", "username"}, {"Username", "UserName", "UID"});
    return askAt(host, ok ? port : DefaultPort, user, setting({"database"}, {"Database"}), waitMs);
}

ServerProbe::Answer ServerProbe::askAt(const QString &host, int port, const QString &user,
                                       const QString &database, int waitMs)
{
    // Qt reports -1 for a connection whose port was never set.
    if (port <= 0)
        port = DefaultPort;
    std::unique_ptr<QIODevice> device;
    // As in libpq, a host that starts with a slash is the folder of a Unix socket, whose file name
    // carries the port, such as .s.PGSQL.5432.
    if (host.isEmpty() || host.startsWith(QLatin1Char('/'))) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(QStringLiteral("%1/.s.PGSQL.%2")
                                    .arg(host.isEmpty() ? QString(DefaultSocketFolder) : host)
                                    .arg(port));
        if (!socket->waitForConnected(waitMs))
            return Answer::None;
        device = std::move(socket);
    } else {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(host, quint16(port));
        if (!socket->waitForConnected(waitMs))
            return Answer::None;
        device = std::move(socket);
    }
    device->write(StartupMessage(user, database));
    QByteArray reply;
    device->waitForBytesWritten(waitMs);
    // Read until the replies tell, the server ends the talk, or it waits.
    bool whole = false;
    Answer answer = Answer::None;
    // waitMs limits each read, not the whole talk; the count of tries keeps a server that sends in
    // small pieces from holding the caller without end. If the loop stops early, the answer is
    // still None.
    for (int tries = 0; tries < 50 && !whole; ++tries) {
        if (!device->waitForReadyRead(waitMs))
            break;
        reply += device->readAll();
        answer = answerOf(reply, whole);
    }
    return answer;
}

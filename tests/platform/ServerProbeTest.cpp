// Asking a PostgreSQL server whether it answers at all, without logging in:
// what its first reply says, and a place where nothing, or something else,
// listens. The live refusals are in LostConnectionGerman_.
#include "HangGuard.h"

#include "platform/db/ServerProbe.h"

#include <QSqlDatabase>
#include <QTcpServer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A frame is the kind byte, a four-byte length and the body. The length counts itself and the body
// but not the kind byte, so an authentication frame with a 4-byte code carries length 8 and is 9
// bytes long.
QByteArray message(char kind, const QByteArray &body)
{
    char length[4];
    // Written high byte first whatever the machine's own order, as the protocol sends its
    // integers.
    qToBigEndian(quint32(body.size() + 4), length);
    return QByteArray(1, kind) + QByteArray(length, 4) + body;
}

QByteArray authentication(quint32 code)
{
    char bytes[4];
    qToBigEndian(code, bytes);
    return message('R', QByteArray(bytes, 4));
}

// An error reply in the server's own language; only its code is read.
QByteArray error(const QByteArray &state)
{
    QByteArray fields;
    // Each field is a letter, its text and a NUL, and one more NUL ends the list: "28000" gives
    // SFATAL, C28000 and the message text, each ended, then the last NUL.
    for (const QByteArray &field :
         {QByteArray("SFATAL"), "C" + state, QByteArray("MPasswort-Authentifizierung fehlgeschlagen")})
        fields += field + '\0';
    return message('E', fields + '\0');
}

} // namespace

TEST(ServerProbe, TheFirstReplyTellsARefusedLoginFromAServerOutOfReach)
{
    using A = ServerProbe::Answer;
    // The refused column pins RefusesLogin as well: it holds for AsksForLogin and RefusesLogin,
    // and not for a server that lets in, is not ready, gives another error or says nothing
    // readable.
    const struct {
        const char *name;
        QByteArray reply;
        A answer;
        bool refused;
    } cases[] = {
        {"trusted: let in", authentication(0) + message('S', "a\0b\0") + message('Z', "I"), A::LetsIn, false},
        {"trusted, but the role may not log in", authentication(0) + error("28000"), A::RefusesLogin, true},
        {"trusted, the rest not yet read", authentication(0), A::None, false},
        {"asks for a SCRAM password", authentication(10), A::AsksForLogin, true},
        {"asks for an MD5 password", authentication(5), A::AsksForLogin, true},
        {"access rules reject it", error("28000"), A::RefusesLogin, true},
        {"a wrong password said at once", error("28P01"), A::RefusesLogin, true},
        {"starting up", error("57P03"), A::NotReady, false},
        {"too many connections", error("53300"), A::NotReady, false},
        {"no such database", error("3D000"), A::Other, false},
        {"nothing", QByteArray(), A::None, false},
        {"another protocol", QByteArray("HTTP/1.1 400 Bad Request\r\n\r\n"), A::None, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerProbe::OfReply(c.reply), c.answer);
        EXPECT_EQ(ServerProbe::RefusesLogin(ServerProbe::OfReply(c.reply)), c.refused);
    }
}

TEST(ServerProbe, AskedWhereNothingOrSomethingElseListensItIsOutOfReach)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "server-probe");
    db.setHostName("127.0.0.1");
    db.setUserName("clerk");
    db.setDatabaseName("register");
    {
        // Port 0 has the system pick a free port. Closing the listener at the end of the block
        // frees it again, so the port is known and nobody listens there.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        db.setPort(closed.serverPort());
    }
    EXPECT_EQ(ServerProbe::Ask(db, HangGuardMs), ServerProbe::Answer::None) << "nothing listens";

    // Something that takes the connection and never answers the startup.
    QTcpServer silent;
    // The system completes the connection from the listen queue though nobody accepts it here, so
    // connecting succeeds and only the wait for a reply can run out. That is why Ask gets a short
    // limit below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    db.setPort(silent.serverPort());
    EXPECT_EQ(ServerProbe::Ask(db, 300), ServerProbe::Answer::None) << "something else listens";
    // The local handle has to go first: Qt warns that a connection is still in use if one is left
    // when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("server-probe");
}

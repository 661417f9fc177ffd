#include "ListenerCommand.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

QStringList words(const QString &text)
{
    QStringList out;
    for (const ListenerCommand &c : ListenerCommand::Split(text))
        out << c.word + "=" + c.text;
    return out;
}

} // namespace

TEST(ListenerCommand, CutsRunTogetherCommandsByTheirWords)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    const QList<Case> cases{
        {"GETVERSION", {"GETVERSION=GETVERSION"}},
        {"SELECTSELECT", {"SELECT=SELECT", "SELECT=SELECT"}},
        {"LINK|1024|1|7LINK|1025|1|7", {"LINK=LINK|1024|1|7", "LINK=LINK|1025|1|7"}},
        {"LOCATEHISTORICAL|5LOCATE|6", {"LOCATEHISTORICAL=LOCATEHISTORICAL|5", "LOCATE=LOCATE|6"}},
        {"LINKCONDOUNITS|3,4VERIFYEDITSTATE",
         {"LINKCONDOUNITS=LINKCONDOUNITS|3,4", "VERIFYEDITSTATE=VERIFYEDITSTATE"}},
        {"SNAKELINK|1,2|1|7UNLINK|1", {"SNAKELINK=SNAKELINK|1,2|1|7", "UNLINK=UNLINK|1"}},
        {"CTGEOLINK|55,1024|7|-1", {"CTGEOLINK=CTGEOLINK|55,1024|7|-1"}},
        // A word inside the fields of a command that still lacks fields is text.
        {"CONNECT|NM|Lea|LINK|db|s|u|pwGETVERSION",
         {"CONNECT=CONNECT|NM|Lea|LINK|db|s|u|pw", "GETVERSION=GETVERSION"}},
        // The password may end in a command word: it is cut off only when a
        // whole command follows.
        {"CONNECT|NM|Lea|P|db|s|u|RETIRE", {"CONNECT=CONNECT|NM|Lea|P|db|s|u|RETIRE"}},
        {"CONNECT|NM|Lea|P|db|s|u|xLINKCONDOUNITS", {"CONNECT=CONNECT|NM|Lea|P|db|s|u|xLINKCONDOUNITS"}},
        {"CONNECT|NM|Lea|P|db|s|u|UPDATEVERIFYEDITSTATE",
         {"CONNECT=CONNECT|NM|Lea|P|db|s|u|UPDATE", "VERIFYEDITSTATE=VERIFYEDITSTATE"}},
        {"CONNECT|NM|Lea|P|db|s|u|pwLINK|1024|1|7",
         {"CONNECT=CONNECT|NM|Lea|P|db|s|u|pw", "LINK=LINK|1024|1|7"}},
        {"hello", {"=hello"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words(c.text), c.expected) << c.text.toStdString();
}

TEST(ListenerCommand, KeepsEmptyFields)
{
    const auto commands = ListenerCommand::Split("CONNECT|||Sample|sqlite:/x|||");
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].fields, (QStringList{"", "", "Sample", "sqlite:/x", "", "", ""}));
}

TEST(ListenerCommand, CutsLongAndNestedTextsInOnePass)
{
    // Each command word inside a CONNECT password once cost a fresh cut of
    // all that followed it (2^n for n of these), and a long command a count
    // of its fields at every character.
    const auto commands = ListenerCommand::Split(QString("CONNECT|||||||").repeated(40));
    ASSERT_EQ(commands.size(), 40);
    EXPECT_EQ(commands.last().text, "CONNECT|||||||");

    QStringList ids;
    for (int i = 0; i < 40000; ++i)
        ids << QString::number(1000000 + i);
    const auto locate = ListenerCommand::Split("LOCATE|" + ids.join(",") + "GETVERSION");
    ASSERT_EQ(locate.size(), 2);
    EXPECT_EQ(locate[0].fields.size(), 1);
    EXPECT_EQ(locate[1].word, "GETVERSION");
}

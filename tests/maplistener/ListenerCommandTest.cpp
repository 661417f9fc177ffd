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

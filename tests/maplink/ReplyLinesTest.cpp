/*
 * Checks the two steps that turn reply text into something to act on: ReplyLineBuffer cuts
 * arriving text into lines, and MapLinkReply::Parse splits one line into its word and parameters.
 * Append returns the lines completed so far and holds back the unfinished rest, which Flush hands
 * out and Discard drops. Within a buffer test the order of calls matters, since each result
 * depends on what earlier calls left behind.
 */
#include "maplink/MapLinkReply.h"
#include "QtPrinters.h"
#include "maplink/ReplyLineBuffer.h"
#include "platform/system/ProgramError.h"

#include <gtest/gtest.h>

TEST(MapLinkReply, SplitsWordAndParameters)
{
    // Only the first comma splits: "Linked,1,2,3" keeps "1,2,3" whole. The word is lowercased,
    // while the parameters keep their case.
    const QList<std::tuple<QString, QString, QString>> cases{
        {"LINKED,1024", "linked", "1024"},
        {"Linked,1,2,3", "linked", "1,2,3"},
        {"version,local", "version", "local"},
        {"selectedgeoparcels,SUCCESS||A|1|3", "selectedgeoparcels", "SUCCESS||A|1|3"},
        {"editable", "editable", ""},
        {"located,", "located", ""},
    };
    for (const auto &[line, word, parameters] : cases) {
        const MapLinkReply reply = MapLinkReply::Parse(line);
        EXPECT_EQ(reply.word, word);
        EXPECT_EQ(reply.parameters, parameters);
    }
}

TEST(ReplyLineBuffer, CutsAtCrLfSkipsBlanksAndKeepsACutLine)
{
    ReplyLineBuffer buffer;
    EXPECT_EQ(buffer.Append("editable\r\n\r\n   \r\n  linked,5  \r\nlinked,10"),
              (QStringList{"editable", "linked,5"}));
    EXPECT_TRUE(buffer.HasPending());
    // A CR alone ends no line. The LF of the next call does, and joins "linked,10" and "24" into
    // "linked,1024".
    EXPECT_EQ(buffer.Append("24\r"), QStringList{});
    EXPECT_EQ(buffer.Append("\nsuccess"), QStringList{"linked,1024"});
    EXPECT_EQ(buffer.Flush(), "success");
    EXPECT_FALSE(buffer.HasPending());
}

TEST(ReplyLineBuffer, RemovesOnlySpacesAroundALine)
{
    ReplyLineBuffer buffer;
    EXPECT_EQ(buffer.Append("  success\t \r\n\tlinked,5\r\n"), (QStringList{"success\t", "\tlinked,5"}));
    EXPECT_EQ(buffer.Append(" editable\t"), QStringList{});
    EXPECT_EQ(buffer.Flush(), "editable\t");
}

TEST(ReplyLineBuffer, RefusesALineBeyondItsBound)
{
    ReplyLineBuffer buffer;
    const QString chunk(1460, QLatin1Char('7'));
    qsizetype sent = 0;
    EXPECT_THROW(
        {
            while (sent <= ReplyLineBuffer::MaxLineLength) {
                buffer.Append(chunk);
                sent += chunk.size();
            }
        },
        ProgramError);
    // The throw skips the addition, so sent leaves out the refused chunk; with that chunk the
    // total must exceed the bound.
    EXPECT_GT(sent, ReplyLineBuffer::MaxLineLength - chunk.size());
    EXPECT_FALSE(buffer.HasPending());
    // A whole line beyond the bound is refused as well; the buffer then
    // works on.
    EXPECT_THROW(buffer.Append(QString(ReplyLineBuffer::MaxLineLength + 1, QLatin1Char('7')) + "\r\n"),
                 ProgramError);
    EXPECT_EQ(buffer.Append("success\r\n"), QStringList{"success"});
}

// A kept piece of spaces (and the CR of a line end to come) is no line being
// read; a piece cut short is dropped, never handled.
TEST(ReplyLineBuffer, TellsAPieceOfTextFromBlanksAndDropsACutLine)
{
    // Only one trailing CR can belong to a line end, so "\r\r" counts as text, as does a tab.
    const QList<std::pair<QString, bool>> cases{
        {"", false}, {"   ", false},    {"\r", false},  {"  \r", false},
        {"s", true}, {"  idunl", true}, {"\r\r", true}, {"\t", true},
    };
    for (const auto &[piece, text] : cases) {
        SCOPED_TRACE(piece.toStdString());
        ReplyLineBuffer buffer;
        EXPECT_EQ(buffer.Append("editable\r\n" + piece), QStringList{"editable"});
        EXPECT_EQ(buffer.HoldsText(), text);
        EXPECT_EQ(buffer.Discard(), text);
        EXPECT_FALSE(buffer.HasPending());
        EXPECT_EQ(buffer.Append("0\r\nsuccess\r\n"), (QStringList{"0", "success"})) << "nothing of it joins";
    }
}

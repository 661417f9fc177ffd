// Snake linking without a listener: which selected parcels it takes, and
// how each reply narrows the outstanding ids.

#include "LinkCommandFixture.h"

#include "maplink/SnakeLink.h"

namespace {

class SnakeLinking : public LinkCommandFixture {
protected:
    QStringList sent;
    SnakeLink snake{state, window, window.news,
                    [this](const QString &m, int seconds, const QString &notEditable) {
                        EXPECT_EQ(seconds, 10);
                        EXPECT_TRUE(notEditable.startsWith("An ArcMap edit session is required"));
                        sent << m;
                        return true;
                    }};
};

} // namespace

// A retired parcel's link would not be recorded: it is not asked for.
TEST_F(SnakeLinking, TakesActiveUnlinkedStandardParcelsOnly)
{
    setGrid({{1, "A", 3, ""},
             {2, "B", 3, "L"},
             {3, "C", 1, ""},
             {4, "D", 2, ""},
             {5, "E", 3, "", "N"},
             {6, "F", QVariant(), "H"},
             {7, "G", 3, "B"}},
            {0, 1, 2, 3, 4, 5, 6, 0});
    snake.LinkParcelRecordsBySnake(true, QString());
    EXPECT_EQ(sent, QStringList{"SNAKELINK|1,6|1|7"});
    EXPECT_TRUE(snake.Started());
}

TEST_F(SnakeLinking, EachReplyResendsTheOutstandingIdsUntilNoneIsLeft)
{
    setGrid({{1, "A", 3, ""}, {2, "B", 3, ""}, {3, "C", 3, ""}}, {0, 1, 2});
    snake.LinkParcelRecordsBySnake(true, QString());
    snake.LinkParcelRecordsBySnake(false, "2");
    snake.LinkParcelRecordsBySnake(false, "9"); // not pending: the same message again
    snake.LinkParcelRecordsBySnake(false, "");  // nothing at all
    snake.LinkParcelRecordsBySnake(false, "3,1");
    EXPECT_EQ(sent, (QStringList{"SNAKELINK|1,2,3|1|7", "SNAKELINK|1,3|1|7", "SNAKELINK|1,3|1|7"}));
    EXPECT_TRUE(snake.Pending().isEmpty());
    EXPECT_EQ(window.calls, QStringList{"RefreshGrids"});
    EXPECT_TRUE(prompter.shown().isEmpty());

    // A new snake link starts over.
    snake.LinkParcelRecordsBySnake(true, QString());
    EXPECT_EQ(sent.last(), "SNAKELINK|1,2,3|1|7");
}

TEST_F(SnakeLinking, ASelectionWithoutUnlinkedStandardParcelsOnlySaysSo)
{
    setGrid({{2, "B", 3, "L"}, {3, "C", 1, ""}, {4, "D", 2, ""}}, {0, 1, 2});
    snake.LinkParcelRecordsBySnake(true, QString());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(prompter.texts(),
              QStringList{"The 'Link By Snake' tool only works on un-linked standard parcels, and "
                          "none of the selected rows meet that criteria."});
    setGrid({{1, "A", 3, ""}}, {});
    snake.LinkParcelRecordsBySnake(true, QString());
    EXPECT_TRUE(sent.isEmpty());
}

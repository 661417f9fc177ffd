// The named record styles of the parcel, maintenance and create-task grids.
#include "platform/grid/GridStyles.h"
#include "BareProgramState.h"
#include "base/state/ProgramState.h"
#include "base/grid/RecordStyles.h"

#include <QApplication>
#include <QPalette>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Each test builds its own set of three grids and the styles that go on them. The styles are
// declared after the grids, so they are destroyed first and the grids outlive them.
struct Grids : BareProgramState {
    QTableView dgCards, grdMaintenance, grdCtParcels;
    RecordStyles styles;
    // The standard error text ends in the version, so the test of the missing grid needs a known
    // one: "Marrowby Administrator 4.2.0."
    Grids() { state.productVersion = "4.2.0"; }
    // Reads the names by position from 0 up to Count() - 1. The lists compared below therefore
    // check the order of the styles and a doubled name as well as which names are there.
    static QStringList names(QTableView &grid)
    {
        QStringList out;
        GridStyles &styles = GridStyles::Of(grid);
        for (int i = 0; i < styles.Count(); ++i)
            out << styles.Item(i).name;
        return out;
    }
};

TEST(RecordStyles, MakesTheParcelStylesAndCopiesThemToTheCreateTaskGrid)
{
    Grids g;
    // Layouts loaded before the start carry older and current names.
    GridStyles::Of(g.grdCtParcels).Add("Link");
    // Differs from "MraLinked" in letter case alone. One entry in the new spelling is expected
    // afterwards, so the old one has to be found without regard to case, or the grid would carry
    // both.
    GridStyles::Of(g.grdCtParcels).Add("mralinked");
    GridStyles::Of(g.grdCtParcels).Add("Normal");
    // Magenta is a colour the finished style must not have. The check against the palette's Button
    // colour below fails if the loaded style is kept as it was instead of being made anew.
    GridStyles::Of(g.grdMaintenance).Add("MaintLocked")->backColor = Qt::magenta;
    g.styles.CreateRecordStyles(g.state, &g.dgCards, &g.grdMaintenance, &g.grdCtParcels);

    const QStringList six = {"MraUnlinked", "MraLinked",         "MraUnknown",
                             "MraRetired",  "MraUnknownRetired", "MraFabricHistory"};
    EXPECT_EQ(Grids::names(g.dgCards), six);
    // "Normal" keeps its place in front because it is not a record style, while "Link" and
    // "mralinked" are gone. The copies follow in an order of their own: MraRetired comes before
    // MraUnknown here, and after it in the parcel grid.
    EXPECT_EQ(Grids::names(g.grdCtParcels),
              QStringList({"Normal", "MraUnlinked", "MraLinked", "MraRetired", "MraUnknown",
                           "MraUnknownRetired", "MraFabricHistory"}));
    EXPECT_EQ(Grids::names(g.grdMaintenance), QStringList({"MaintLocked", "MaintUnLocked"}));

    const struct {
        std::shared_ptr<GridStyle> cards, ct;
        QColor back, fore;
    } colours[] = {
        {g.styles.m_cardsStyleUnlinked, g.styles.m_ctStyleUnlinked, {255, 255, 255}, {0, 0, 0}},
        {g.styles.m_cardsStyleLinked, g.styles.m_ctStyleLinked, {255, 255, 0}, {0, 0, 0}},
        {g.styles.m_cardsStyleUnknown, g.styles.m_ctStyleUnknown, {255, 255, 255}, {255, 0, 0}},
        {g.styles.m_cardsStyleRetired, g.styles.m_ctStyleRetired, {204, 204, 204}, {0, 0, 0}},
        {g.styles.m_cardsStyleUnknownRetired, g.styles.m_ctStyleUnknownRetired, {204, 204, 204}, {255, 0, 0}},
        {g.styles.m_cardsStyleFabricHistory, g.styles.m_ctStyleFabricHistory, {204, 204, 204}, {255, 255, 0}},
    };
    for (const auto &c : colours) {
        // Both pointers are read through below, so a style that was not made has to end the test
        // here.
        ASSERT_TRUE(c.cards && c.ct);
        EXPECT_EQ(c.cards->backColor, c.back) << qPrintable(c.cards->name);
        EXPECT_EQ(c.cards->foreColor, c.fore) << qPrintable(c.cards->name);
        EXPECT_TRUE(c.cards->option);
        EXPECT_EQ(c.ct->name, c.cards->name);
        // std::tie compares both colours and the option in one go. The next check compares the
        // pointers, not the contents: equal looks, but two objects, so a change to one grid's
        // style does not alter the other's.
        EXPECT_EQ(std::tie(c.ct->backColor, c.ct->foreColor, c.ct->option),
                  std::tie(c.cards->backColor, c.cards->foreColor, c.cards->option));
        EXPECT_NE(c.ct, c.cards) << "the create-task grid has its own copy";
    }
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(g.styles.m_maintStyleLocked->backColor, palette.color(QPalette::Button));
    EXPECT_EQ(g.styles.m_maintStyleUnlocked->backColor, palette.color(QPalette::Base));
    // The member and the grid share one object, so a colour changed through the member is the
    // colour the grid's style has.
    EXPECT_EQ(GridStyles::Of(g.grdMaintenance).Find("MaintLocked"), g.styles.m_maintStyleLocked);
    EXPECT_TRUE(g.prompter.texts().isEmpty());
}

TEST(RecordStyles, AMissingGridStopsTheStartOfTheStylesWithTheStandardText)
{
    Grids g;
    // The create-task grid is the null one. The maintenance styles are set by then and the
    // create-task styles are not, which shows that the work done before the failure stays and that
    // the error ends in a message, not in an exception to the caller.
    g.styles.CreateRecordStyles(g.state, &g.dgCards, &g.grdMaintenance, nullptr);
    EXPECT_TRUE(g.styles.m_maintStyleUnlocked);
    EXPECT_FALSE(g.styles.m_ctStyleUnlinked);
    ASSERT_FALSE(g.prompter.texts().isEmpty());
    EXPECT_TRUE(
        g.prompter.texts().last().contains("An error occurred in the Sub, frmStart.CreateRecordStyles, of "
                                           "Marrowby Administrator 4.2.0."))
        << qPrintable(g.prompter.texts().last());
}

TEST(RecordStyles, DeleteExistingStyleRemovesTheLastMatchInAnyLetterCase)
{
    Grids g;
    GridStyles &styles = GridStyles::Of(g.dgCards);
    styles.Add("MraLinked");
    styles.Add("Other");
    styles.Add("MRALINKED");
    // Two entries match, at positions 0 and 2. One call takes out one of them, the later, and
    // leaves "MraLinked" and "Other".
    RecordStyles::DeleteExistingStyle(g.state, "mraLinked", &g.dgCards);
    EXPECT_EQ(Grids::names(g.dgCards), QStringList({"MraLinked", "Other"}));
    // A name that no style has changes nothing and shows no message, so callers need not look for
    // the style first.
    RecordStyles::DeleteExistingStyle(g.state, "NoSuchStyle", &g.dgCards);
    EXPECT_EQ(Grids::names(g.dgCards), QStringList({"MraLinked", "Other"}));
    EXPECT_TRUE(g.prompter.texts().isEmpty());
}

} // namespace

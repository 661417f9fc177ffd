// The create-task grid's cell rules without widgets: the row styles by
// link state and PIN length, and the map feature flashed in the state's
// workflow.

#include "TaskPageFixture.h"

#include "taskedit/grid/CtCellRules.h"

namespace {

// Each test starts from a split of one parcel and then works on row 0 of the grid. The rules
// object is built anew from the shared state and grid at every call, so a test changes cells or
// the state code and simply asks again.
class CellRules : public TaskPageFixture {
protected:
    void pageStarted() override
    {
        activate({"0104001001000"});
        choose("Split");
    }
    void set(long column, const QVariant &value) { rows().SetValue(0, int(column), value); }
    CtCellRules rules() { return CtCellRules(state, editor->Grid(), {}); }
};

} // namespace

TEST_F(CellRules, RowsTakeTheirStyleFromActiveFlagPinLengthAndLinkStatus)
{
    const CtGridCols &c = state.ctGridCols;
    const struct Case {
        QString active, pin, status, style;
    } cases[] = {
        {"Y", "0104001001000", "L", "MraLinked"},         {"Y", "0104001001000", "B", "MraLinked"},
        {"Y", "0104001001000", "", "MraUnlinked"},        {"Y", "0104001", "L", "MraUnknown"},
        {"N", "01040010010001", "", "MraUnknownRetired"}, {"N", "0104001001000", "H", "MraFabricHistory"},
        {"N", "0104001001000", "L", "MraRetired"},
    };
    // Each case writes all three cells, so nothing carries over from the one before. The PIN's
    // length outranks the link status: "0104001" has 7 characters instead of 13 and gives
    // MraUnknown although its status is "L".
    for (const Case &k : cases) {
        set(c.Active, k.active);
        set(c.Pin, k.pin);
        set(c.Status, k.status);
        EXPECT_EQ(rules().RowStyle(0), k.style)
            << k.active.toStdString() << k.pin.toStdString() << k.status.toStdString();
    }
}

TEST_F(CellRules, OnlyAPositiveFeatureIdIsFlashedAndOnlyInTheStateWorkflow)
{
    // The feature column belongs to the state's workflow.
    state.stateCode = "NM";
    editor->BuildCreateTaskGrid(state.parcelFields.get());
    activate({"0104001001000"});
    const long feature = state.ctGridCols.FeatureOID;
    ASSERT_GE(feature, 0);
    set(feature, "42");
    EXPECT_EQ(rules().FlashFeature(0), 42);
    for (const char *none : {"", "abc", "0", "-5"}) {
        set(feature, none);
        EXPECT_EQ(rules().FlashFeature(0), 0) << none;
    }
    set(feature, "42");
    // Only the state code changes here. The column and its 42 are still in the grid, so the 0
    // comes from the workflow test.
    state.stateCode = "OR";
    EXPECT_EQ(rules().FlashFeature(0), 0);
}

#pragma once

// A table model that can say, while it tells of a change of its rows' layout
// (between emitting layoutAboutToBeChanged and doing the change), where each
// of its rows will stand once the change is made. A proxy on such a model
// moves its own persistent indexes by that answer rather than holding one of
// the model's for each of them through the change.
class RowMoveTeller {
public:
    // The answer outside such a change, or for a change the model does not
    // follow row by row.
    static constexpr int CannotTell = -2;

    // The row that row `row` will stand at after the layout change now told
    // of; -1 when it goes.
    virtual int RowAfterLayoutChange(int row) const = 0;

protected:
    ~RowMoveTeller() = default;
};

#pragma once

// What the create-task grid lets the user do in its cells: which cells the
// cursor enters and which of them take input, by the row's role, the
// column, the row's link state and the chosen task type; the checks on a
// new child's parcel number; the change mark; the buttons that follow the
// current cell; the row's link-state style. Nothing here writes to the
// database.

#include <QString>

#include <functional>

class CtGrid;
struct ProgramState;
class clsTaskType;

class CtCellRules {
public:
    enum class Entry { Refused, Locked, Editable };
    struct Buttons {
        bool apply = false;
        bool remove = false;
    };

    CtCellRules(ProgramState &state, CtGrid &grid, std::function<bool(const QString &pin)> parcelExists);

    // Whether the cursor may enter the cell, and whether its text may change there.
    Entry Enter(int row, int column) const;
    // Whether an edit may start in the current cell under the chosen task type
    // (none: no rule of the roles applies).
    bool StartEdit(int row, int column, const clsTaskType *type) const;
    // Both of the above: the cell takes typed input.
    bool TakesInput(int row, int column, const clsTaskType *type) const;
    // A typed text for the cell: the parcel number checks for the PIN column,
    // then the change mark and the text into the row array. False when refused
    // (the user was told why).
    bool Commit(int row, int column, const QString &text, const clsTaskType *type);
    // Apply Value and Remove for the current cell in the task mode.
    Buttons Follow(int row, int column, int taskMode) const;
    // The map feature of a map-drawn child to flash when the cursor moves
    // within its row in the state's workflow; 0 for none.
    long FlashFeature(int row) const;
    // The row's style: "MraLinked", "MraUnlinked", "MraUnknown",
    // "MraUnknownRetired", "MraFabricHistory", "MraRetired"; empty for the
    // header row.
    QString RowStyle(int row) const;

private:
    bool checkNewPin(int row, const QString &pin, const clsTaskType *type);
    void refuse(const QString &text, const QString &title) const;

    ProgramState &m_state;
    CtGrid &m_grid;
    std::function<bool(const QString &)> m_parcelExists;
};

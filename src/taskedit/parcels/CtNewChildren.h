#pragma once

// New children on the create-task page: numbered from the start-from PIN in
// a segment of the parcel number, with the condominium header row or the
// pivot row where the task type calls for one, each with its default
// values. The numbering itself belongs to the parcel subsystem.

#include <QList>
#include <QString>

#include <functional>

class CtGrid;
struct ProgramState;
class clsTaskType;

class CtNewChildren {
public:
    enum class Box { StartFrom, Count };
    struct Page {
        // The next number after pin in the glyph field; empty when exhausted,
        // "INVALID PIN" for a pin that cannot be counted.
        std::function<QString(const QString &pin, int field, bool nextAvailable)> nextNumber;
        std::function<bool()> nextAvailable;
        std::function<QString()> startFrom;
        std::function<void(const QString &)> setStartFrom;
        std::function<QString()> selectedTreePin;
        // Puts the focus into a box of the page (the start-from text selected).
        std::function<void(Box which)> focus;
        // Called with the range of rows just added (inheritance, to-do values).
        std::function<void(const clsTaskType &type, int first, int last)> added;
    };

    CtNewChildren(ProgramState &state, CtGrid &grid, Page page)
        : m_state(state), m_grid(grid), m_page(std::move(page))
    {
    }

    // The Add New button: checks the start-from text and the count, then
    // adds. field 0 counts in the PARCELGLYPH field.
    void AddNew(int count, int field, const clsTaskType *type);
    // Which entries of the Add New menu (by glyph-field number) are enabled:
    // the condominium-unit segment only for a condominium-unit task (its
    // type, or a common-area row in the grid), the others only otherwise.
    static QList<bool> EnabledEntries(const ProgramState &state, const CtGrid &grid, const QList<int> &fields,
                                      const clsTaskType *type);
    // Appends count children (and a header or pivot row where due).
    void ctAddNewParcelsToGrid(int count, int field, const clsTaskType *type);

private:
    bool numberOk(const QString &pin) const;
    void fillRow(int row, const QString &pin, const QString &role, const clsTaskType *type);

    ProgramState &m_state;
    CtGrid &m_grid;
    Page m_page;
};

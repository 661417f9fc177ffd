#pragma once

// Fills new child rows of the create-task grid before the user sees them.
// Each field column takes its value by its field's inheritance mode: 1 the
// chosen parent's cell, 2 the field's default text, 3 the outside sources
// (EXTERNALINHERITANCE) looked up by the chosen parent's master value; the
// outside values are written last, over the others. A task type that clones
// its parent instead copies the single parent into the range's rows without a
// parcel id, all but the columns that make a row what it is (id, PIN, role,
// transaction, status flags, dates, parcel type, map feature); rows outside
// the range keep what they hold. When several parents could be the source,
// the chooser frmParentSelector asks which; Cancel leaves the rows as they were.

#include "platform/grid/GridArray.h"
#include "taskedit/grid/CtGridColumn.h"

#include <functional>

class QWidget;
class clsExtInheritance;
class clsTaskType;
struct ProgramState;

class CtInheritance {
public:
    struct Page {
        // The owner of the chooser; nullptr for none.
        std::function<QWidget *()> dialogOwner;
        // The grid re-reads its rows.
        std::function<void()> reBind;
    };

    CtInheritance(ProgramState &state, const CtGridColumns &columns, Page page);

    // Fills the child rows ("C", "CX", "CXH") of firstRow..lastRow; the task
    // type may be none. Reports its own errors.
    void ctPerformInheritance(const clsTaskType *taskType, int firstRow, int lastRow, GridArray &rows);
    // Copies one outside source's values for the parent row's master value
    // into the child rows of the range and marks them changed. A source that
    // cannot be opened or has no such row changes nothing, silently.
    void GetExternalInheritanceValues(int firstRow, int lastRow, GridArray &rows,
                                      const clsExtInheritance &source, int parentRow);

private:
    void clone(int firstRow, int lastRow, GridArray &rows) const;
    // The parent rows' PINs, in row order.
    QStringList parentPins(const GridArray &rows) const;
    // The chosen parent row: -1 for none, -2 after Cancel.
    int chooseParent(const QStringList &pins) const;
    // True for a child row that is a new parcel: the only rows inheritance fills.
    bool inherits(const GridArray &rows, int row) const;
    void markChanged(GridArray &rows, int row) const;
    QString text(const GridArray &rows, int row, long column) const;
    int columnOf(const QString &fieldName) const;

    ProgramState &m_state;
    const CtGridColumns &m_columns;
    Page m_page;
};

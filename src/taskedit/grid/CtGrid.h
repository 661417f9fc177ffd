#pragma once

// The create-task grid without its widget: the columns, the row array behind
// "grdCtParcels" and the routines that shape the rows. Parents ("P", "PS",
// "XH") stand first, then the header row (its role cell "ROLE", every cell
// its column's caption), then the children ("C", "CX", "CXH", "XP"). Every
// change ends with ReBind(), which hands the rows to whoever shows them.

#include "base/grid/ParcelRows.h"
#include "base/model/clsTaskType.h"
#include "platform/grid/GridArray.h"
#include "taskedit/grid/CtGridColumn.h"
#include "taskedit/grid/CtRowIndex.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

struct ProgramState;

class CtGrid {
public:
    // What the grid asks of its page and of the rest of the program.
    struct Page {
        // The task type chosen on the page; nullptr for none.
        std::function<const clsTaskType *()> selectedTaskType;
        // The task mode (0 Add New Task ... 3 Delete Task; -1 none) and the
        // type id of the stored task chosen in Edit and Delete Task.
        std::function<long()> taskMode;
        std::function<long()> storedTaskTypeId;
        // A copy of the parcel grid's selected rows (the selection reads
        // only those); without fields when the parcel grid has read no rows.
        std::function<ParcelRows()> parcelGridRows;
        // The parcel grid's selected parcel ids, in the order of the
        // selection, and the rows of some of them (a copy, all selected);
        // without them the page takes what it needs from parcelGridRows.
        std::function<QList<long>()> selectedParcelIds;
        std::function<ParcelRows(const QList<long> &)> parcelRowsOf;
        // The PIN prefix of the folder selected in the parcel tree.
        std::function<QString()> selectedTreePin;
        // The start-from box.
        std::function<void(const QString &pin)> setStartFrom;
        // Inheritance into rows first..last.
        std::function<void(const clsTaskType &type, int first, int last, GridArray &rows)> performInheritance;
        // An open to-do task and its values (target column, value).
        std::function<bool()> toDoTaskIsOpen;
        std::function<QList<QPair<QString, QString>>()> toDoValues;
        // The rows changed: the grid re-reads them.
        std::function<void()> reBind;
    };

    CtGrid(ProgramState &state, Page page);

    const CtGridColumns &Columns() const { return m_columns; }
    // New columns; the rows become an empty array of that many columns.
    void SetColumns(const CtGridColumns &columns);
    GridArray &Rows() { return m_rows; }
    const GridArray &Rows() const { return m_rows; }
    // Hands the rows to the grid, which re-reads them.
    void ReBind();

    // Text of a cell through the SQL dialect; an index of -1 reads "".
    QString Text(const GridArray &rows, int row, long column) const;
    QString Text(int row, long column) const { return Text(m_rows, row, column); }
    // The row of the header ("ROLE"); -1 when there is none.
    static int HeaderRow(const GridArray &rows, long roleColumn);

    // Fills the rows from the parcel grid's selection: one parent per
    // selected parcel, transactions empty. Nothing while a to-do task is open.
    void BindTaskEditorGrid();
    // True when the last BindTaskEditorGrid could not read the parcels (the
    // register was busy): the page holds no build.
    bool BindFailed() const { return m_bindFailed; }
    // Rows counted by role: 1 parents ("P", "PS", with "XH" when
    // includeCondoHeaders), 2 children ("C", "CX", with "CXH"), 4 "XH".
    long NumOfRelatives(const GridArray &rows, long relType, bool includeCondoHeaders);
    // The header row, added at the end when missing; -1 for an ADD task or
    // when no task type is passed or chosen.
    int ctAddChildHeader(GridArray &rows, const clsTaskType *&taskType);
    // Reshapes the rows for a newly chosen task type.
    void UpdateCtGridByTaskType(const clsTaskType *taskType);
    // Parents whose transaction retires, un-retires or deletes them are "P"
    // without a child copy; the others survive ("PS") with a "CX" copy.
    void ctUpdateSurvivingParent(const clsTaskType &taskType, GridArray &rows);
    // Appends the parcels (all fields of the parcel table) as parent rows of
    // an opened to-do task: the type's parent transaction (RETIRE for -1),
    // the start-from PIN the last parent's; then re-binds.
    void AddToDoTaskParents(const clsTaskType &taskType, const ParcelRows &parents);
    // Another command wrote these parcels: the parent rows of them, and a
    // surviving parent's copy among the children, that the clerk has not
    // edited (change mark off) take the register's values again, keeping
    // their role, transaction and the cells given values on the page; then
    // re-binds. A parcel gone from the register leaves its row as it was.
    void ReadParentsAgain(const QSet<long> &parcelIds);
    // Every row of a register parcel (parents, existing children, a
    // surviving parent's copy the page has not filled) of these parcels, or
    // of every parcel, takes its cells again from the register but for the
    // cells the clerk edited and the page's own (transaction, map feature,
    // changed flag, a role other than a plain parent's), whatever rows the
    // clerk added or removed; new children stay. A parcel deleted meanwhile
    // keeps its row as read. The start-from PIN follows a last row that is a
    // parent read again. The rows read again go to refilled, in order; false
    // when the page cannot ask the grid.
    bool ReadSelectedParcelsAgain(const QSet<long> &parcelIds, bool everyParcel, QList<int> &refilled);
    // Throws what AddToDoTaskParents would for a column the parcels lack
    // (ErrorNumber::ItemNotFound), before anything changes.
    void CheckToDoTaskParents(const ParcelRows &parents) const;
    // Writes the open to-do task's values into the child rows of the range.
    void ctGetToDoTaskValues(int firstRow, int lastRow, GridArray &rows);
    // The transaction that a parent gets under the task type's parent
    // transaction p: RETIRE or UNRETIRE by the active flag for p -1.
    long ParentTransaction(long p, const GridArray &rows, int row) const;

private:
    // The position in the parcels' fields of each column's field, or for a
    // column that takes no parcel field what it takes (a ParcelCell), found
    // once for many rows; throws ErrorNumber::ItemNotFound for a field the
    // parcels lack.
    enum ParcelCell : int { RoleCell = -1, EmptyCell = -2, DirtyCell = -3, PinCell = -4, PastColumns = -5 };
    QVector<int> parcelFields(const ParcelRows &grid) const;
    // A parent row from a parcel of the parcel grid; fields from parcelFields.
    void fillParcelRow(GridArray &rows, int row, const ParcelRows &grid, const QVector<int> &fields,
                       int parcel) const;
    // A column whose cell a parent row takes from the parcel's field of its name.
    bool takesParcelField(const CtGridColumn &column) const;
    // The parcel grid's selected rows, with every field the grid's columns
    // show; false when it has read none.
    bool parcelGridRows(ParcelRows &grid) const;
    // Whether the rows hold every field a column of the page takes.
    bool showsEveryField(const ParcelRows &grid) const;
    // These parcels' rows of the parcel table, for this read of the grid
    // (0: from elsewhere, read whole).
    ParcelRows readSelectedParcels(const QList<qlonglong> &ids, quint64 gridRead) const;
    // Reads these parcels' rows of the parcel table into m_parcelsRead.
    void readIntoParcelsRead(const QList<qlonglong> &ids) const;
    // m_parcelsRead stands for this read of the grid; emptied for another.
    void keepParcelsReadOf(quint64 gridRead) const;
    // The rows m_parcelsRead holds of these parcels, selected in that order.
    ParcelRows parcelsReadOf(const QList<qlonglong> &ids) const;
    // The parcel table's rows of these parcels, selected in that order
    // (those found).
    ParcelRows readParcelsById(const QList<long> &ids) const;
    // A row filled again from a parcel's fresh values but for its edited
    // cells and the page's own.
    void refillKeepingEdits(int row, const ParcelRows &fresh, const QVector<int> &fields, int parcel);
    // The parcel id of a row that stands for a register parcel as read; 0
    // for the header, a new child and a surviving parent's filled copy.
    long registerParcelOf(int row) const;
    // Refills the rows of each parcel fresh holds; the parcels found.
    QSet<long> refillFrom(const ParcelRows &fresh, const QHash<long, QList<int>> &rowsOf,
                          QList<int> &refilled);
    // The grid's rows of these parcels (those it holds), when the grid reads
    // every field the page shows; nullopt otherwise.
    std::optional<ParcelRows> gridRowsOf(const QList<long> &ids) const;
    void fillHeaderRow(GridArray &rows, int row) const;
    // The header row as ctAddChildHeader makes sure of it, found by findHeader.
    int addChildHeader(GridArray &rows, const clsTaskType *&taskType, const std::function<int()> &findHeader);
    // What the surviving-parent rule keeps at hand: the rows by parcel id
    // and the header row's index (-1 for none).
    struct SurvivorRows {
        CtRowIndex byParcelId;
        int header;
    };
    SurvivorRows survivorRows(const GridArray &rows) const;
    // Removes a row and keeps the survivor rows in step.
    void removeRow(GridArray &rows, int row, SurvivorRows &kept) const;
    // Takes the row just appended into the survivor rows.
    void appendedRow(const GridArray &rows, SurvivorRows &kept) const;
    void applyParentRule(const clsTaskType &taskType, GridArray &rows, int row) const;
    void updateByTaskType(const clsTaskType &taskType);
    // Removes the rows of those roles; survivorsEnd turns "PS" into "P".
    void removeRoles(const QStringList &roles, bool survivorsEnd);
    void setParcelTypeOfChildren();
    bool addParentsFromSelection(bool inFront);
    void setRole(GridArray &rows, int row, const QString &role) const;

    ProgramState &m_state;
    Page m_page;
    CtGridColumns m_columns;
    GridArray m_rows;
    bool m_bindFailed = false;
    // The parcel table's rows the page read by parcel id while the parcel
    // grid held one read (ParcelRows::GridRead), with their fields.
    struct ParcelsRead {
        quint64 gridRead = 0;
        QStringList fields;
        QHash<qlonglong, QVector<QVariant>> byId;
    };
    mutable ParcelsRead m_parcelsRead;
};

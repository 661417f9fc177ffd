#pragma once

// frmStart.UpdateExistingParcels: saves the user's edits to parcels that
// already exist (parents, existing children, a stored task's parcels) as
// part of a task commit: the cells the user edited on the page are written,
// each only while its parcel still holds the value the page read (the row is
// held and read inside the commit's transaction), with one modification
// date. A cell the user did not edit is never written: another command's or
// clerk's value stays; one the user edited that holds another value now
// refuses the commit, naming the parcel and the field. What is written is
// read back: a value a rule of the register kept refuses the commit too.
// Changes to map attributes of linked parcels need an editable map (or the
// user's leave to skip them); their parcel ids are collected for the map's
// UPDATE after the commit.

#include "base/sql/ProjectSql.h"
#include "taskstore/TaskCommitContext.h"

#include <QSqlRecord>
#include <QVariantList>

class ExistingParcelUpdater {
public:
    explicit ExistingParcelUpdater(TaskCommitContext &context);

    // Before the commit's transaction: whether the map takes edits of map
    // attributes, and, when it does not and a linked parcel has one the
    // clerk changed, whether to go on without them. False when the clerk
    // declined or an error occurred (reported).
    bool AskMapEdits(int taskMode);
    // False when the user declined or an error occurred (reported).
    bool UpdateExistingParcels(int taskMode, const clsTaskType &taskType, QList<qint64> &changedIds);
    // Create Task: whether every register parcel of the page (its parents,
    // their child copies, the existing children) is still in the register;
    // otherwise one warning names those gone by PIN and false comes back.
    // The page keeps a parent another clerk deleted after it was composed.
    // Inside the commit's transaction (held) the rows stay held until it
    // ends, so none is deleted between the check and the rows written.
    bool ParcelsStillThere(bool held);

    // The warning when parcels of the page are gone from the register, and
    // the question when map attributes cannot be written to the map.
    static QString GoneMessage(const QString &pin) { return GoneMessage(QStringList{pin}); }
    static QString GoneMessage(const QStringList &pins);
    static QString NotEditableQuestion();
    // The refusal when edited cells' parcels hold other values now: a line
    // per field ("Old Number of 0104001001000 is now \"12\"."); the
    // command's caption says how to write the edits over them.
    static QString ChangedMeanwhileMessage(const QStringList &fieldLines, const QString &command);

private:
    // A column written to a parcel: its name and caption, the value bound
    // (null for NULL) and the value the parcel held before.
    struct Written {
        QString column;
        QString caption;
        QVariant value;
        QVariant before;
    };
    // What one row changes, and what the user said about the map.
    struct Edits {
        bool editable = false;
        // A map attribute was left out.
        bool skipped = false;
        QString setList;
        QVariantList values;
        QList<Written> written;
        // Edited fields whose parcel holds another value than was read.
        QStringList changedMeanwhile;
    };
    struct Update {
        qint64 id;
        QString pin;
        QString sql;
        QVariantList values;
        QList<Written> written;
    };

    bool saved(int row, int taskMode) const;
    bool linked(int row) const;
    // The command: reads each changed parcel, compares, writes the changes.
    bool update(int taskMode, const clsTaskType &taskType, QList<qint64> &changedIds);
    // Whether the map takes edits of map attributes (asked only when a
    // changed linked row has one).
    bool mapEditable(int columnCount);
    // Whether a linked row to be saved has a map attribute the clerk changed.
    bool mapAttributeEdited(int taskMode, int columnCount) const;
    // In an ADD CONDO UNITS task, the units take the common area as parent.
    void giveUnitsTheirParent(const clsTaskType &taskType);
    // Adds the row's edited cells to the edits, leaving out map attributes
    // of a linked row the map does not take.
    bool rowChanges(int row, qint64 id, const QSqlRecord &record, Edits &edits, QList<qint64> &changedIds);
    // A register value as the page shows it in the column's cell.
    QString registerText(int column, const QVariant &value) const;
    // Appends the field's typed assignment (ParcelUpdateValues); nothing
    // when the text does not fit a field that refuses null.
    void addChange(const FieldDefinition &field, const QString &column, const QString &text,
                   const QVariant &before, Edits &edits) const;
    // Runs the update; false when the parcel is gone or a rule of the
    // register kept a value written (shown).
    bool write(const Update &update);

    TaskCommitContext &m_c;
    ProjectSql m_sql;
};

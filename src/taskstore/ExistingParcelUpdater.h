#pragma once

// frmStart.UpdateExistingParcels: saves the user's edits to parcels that
// already exist (parents, existing children, a stored task's parcels) as
// part of a task commit: every changed grid row is compared with its parcel
// row and the differing columns are written with one modification date.
// Changes to map attributes of linked parcels need an editable map (or the
// user's leave to skip them); their parcel ids are collected for the map's
// UPDATE after the commit.

#include "base/sql/ProjectSql.h"
#include "taskstore/TaskCommitContext.h"

#include <QSqlRecord>
#include <QVariantList>

#include <optional>

class ExistingParcelUpdater {
public:
    explicit ExistingParcelUpdater(TaskCommitContext &context);

    // False when the user declined or an error occurred (reported).
    bool UpdateExistingParcels(int taskMode, const clsTaskType &taskType, QList<qint64> &changedIds);

    // The warning when a parcel of the page is gone from the register, and
    // the question when map attributes cannot be written to the map.
    static QString GoneMessage(const QString &pin);
    static QString NotEditableQuestion();

private:
    // What one row changes, and what the user said about the map.
    struct Edits {
        bool editable = false;
        bool asked = false;
        QString setList;
        QVariantList values;
    };

    bool saved(int row, int taskMode) const;
    bool linked(int row) const;
    // The command: reads each changed parcel, compares, writes the changes.
    bool update(int taskMode, const clsTaskType &taskType, QList<qint64> &changedIds);
    // Whether the map takes edits of map attributes (asked only when a
    // changed linked row has one).
    bool mapEditable(int columnCount);
    // In an ADD CONDO UNITS task, the units take the common area as parent.
    void giveUnitsTheirParent(const clsTaskType &taskType);
    // The parcel's row; none when it is gone.
    std::optional<QSqlRecord> parcelRecord(qint64 id);
    // Adds the row's differing columns to the edits; false when the user
    // declines to go on without an editable map.
    bool rowChanges(int row, qint64 id, const QSqlRecord &record, Edits &edits, QList<qint64> &changedIds);
    // Appends the field's typed assignment (ParcelUpdateValues); nothing
    // when the text does not fit a field that refuses null.
    void addChange(const FieldDefinition &field, const QString &column, const QString &text, QString &setList,
                   QVariantList &values) const;

    TaskCommitContext &m_c;
    ProjectSql m_sql;
};

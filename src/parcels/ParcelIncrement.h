#pragma once

// The increment command: one new standard parcel numbered after the current
// parcel of the parcel grid (or in the selected folder when the grid is
// empty), written together with its ADD task in one database transaction,
// then shown selected in the grid.

#include "base/sql/ProjectSql.h"

#include <QString>
#include <QVariantList>

#include <functional>

class FieldDefinition;
class LegacyTaskServices;
class QDateTime;
struct ProgramState;

class ParcelIncrement {
public:
    // What the increment needs of the tree and the grid.
    struct View {
        // The PIN of the grid's current row; empty when the grid is empty
        // or the row has no PIN.
        std::function<QString()> currentPin;
        // True when the grid shows rows (its current row may have no PIN).
        std::function<bool()> gridHasRows;
        // The PIN prefix of the folder selected in the tree.
        std::function<QString()> selectedTreePin;
        // Shows the new parcel selected (the grid re-read, or the selected
        // folder reloaded when the grid was empty) and runs the selection hub.
        std::function<void(const QString &pin, bool gridWasEmpty)> showNewParcel;
    };

    struct InsertStatement {
        QString sql;
        QVariantList values;
    };

    ParcelIncrement(ProgramState &state, LegacyTaskServices &recorder, View view);

    // Inserts one parcel; true when it was written, false after a message.
    // Once the parcel and its task are written, a failure to show it is
    // reported on its own and the task's announcement still follows.
    bool DoParcelIncrement();
    // Runs the increment `count` times and stops at the first one that
    // writes nothing (its message is the only one shown).
    int DoParcelIncrements(int count);
    // The multiple increment with the count entered in frmCustomIncrement:
    // nothing for 0, a negative count or a cancel; an error for a text that
    // is no whole number of the program's range.
    void mnuIncrementMultiple_Click(const QString &countText);

    // The statement that writes a new standard parcel with that PIN: the
    // fixed columns, then every configured column with a default or without
    // nulls, each column once (never the id). Dates stand in the statement
    // as literals; `values` are the bound values in order.
    InsertStatement BuildInsertStatement(const QString &pin) const;

private:
    // Inside the increment's transaction: the next free number after the
    // highest, held against another clerk writing it; false after a message.
    bool takeNextPin(const QString &startPin, int segment, const QString &folder, QString &pin);
    // A value of the INSERT: a literal of the statement (dates) or a bound value.
    struct Value {
        QString literal;
        QVariant bound;
    };

    QString dateLiteral(const QDateTime &when) const;
    Value activeDateValue() const;
    Value defaultValue(const FieldDefinition &field) const;
    void showNewParcel(const QString &pin, bool gridWasEmpty);
    // The id of the parcel just written with that PIN, inside its transaction.
    long newParcelId(const QString &pin) const;
    // Once committed, the new parcel and its ADD task are announced to the
    // register's holders.
    void announce(long parcelId, long taskId);

    ProgramState &m_state;
    ProjectSql m_sql;
    LegacyTaskServices &m_recorder;
    View m_view;
};

#pragma once

// The entries of the condominium common-area chooser: one per parcel row
// whose parcel type is 1 (a common area), in row order, as
// PIN + " (" + name + ")". An area without a name is called
// "CONDO COMMON AREA" with a number counting the unnamed areas from 1.

#include <QList>
#include <QSqlRecord>
#include <QString>

struct ProgramState;

class CondoCommonAreaList {
public:
    struct Entry {
        QString text;
        long id = 0;
        QString pin;
    };

    // Throws ProgramError 3265 when a row lacks the parcel type, PIN,
    // parcel id or sub-name column.
    static QList<Entry> Entries(const ProgramState &state, const QList<QSqlRecord> &rows);
};

#pragma once

// The values a segment list of the report builder offers: those the segment
// takes among the complete stored parcel numbers under the values chosen in
// the lists above it, in order. On SQLite and PostgreSQL, where the segments
// from the first down to the list's own lie one after the other from the
// start of the stored number, they are sought through the PIN index from one
// value to the next, as the folder tree reads its folders: a list reads as
// many index entries as it offers values. Elsewhere one DISTINCT statement
// over the parcels of the chosen values gives them.

#include <QString>
#include <QStringList>
#include <QVariantList>

struct ProgramState;

class ReportSegmentValues {
public:
    struct Statement {
        QString sql; // ready for the open database
        QVariantList values;
    };

    explicit ReportSegmentValues(const ProgramState &state) : m_state(state) {}

    // The statement of segment `segment` (0-based) of the "Database" format
    // under `chosen`, the values of the segments above it in order.
    Statement For(int segment, const QStringList &chosen) const;
    // Its values, as the statement reads them.
    QStringList Values(int segment, const QStringList &chosen) const;

private:
    Statement seek(int segment, const QStringList &chosen) const;
    Statement distinct(int segment, const QStringList &chosen) const;

    const ProgramState &m_state;
};

#pragma once

#include <QString>
#include <QStringList>

struct ProgramState;

// The values a web page's address takes from the selected parcels: one
// column, or several joined by commas, of the parcels' rows.
class ParcelColumnValues {
public:
    explicit ParcelColumnValues(ProgramState &state) : m_state(state) {}

    // The converted statement that reads column of the parcels whose ids are
    // given as whole numbers ("3", "5").
    QString Statement(const QString &column, const QStringList &ids) const;
    // Runs the statement and gives the column's values as texts: every row's,
    // or the first row's alone when one is wanted. Throws ItemNotFound when
    // column is no column of the parcels' table.
    QStringList Read(const QString &statement, const QString &column, bool allowMultiple) const;

private:
    ProgramState &m_state;
};

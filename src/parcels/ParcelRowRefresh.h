#pragma once

// Reading again only some rows of the parcel grid: the grid's own statement
// (a folder's, a search's, the map selection's) asked for those parcels
// alone, so that each row comes back with the very fields and values a full
// refresh would give it. The statement is the grid's wrapped as a derived
// table, without its closing ORDER BY, filtered by the parcel ids:
//     SELECT * FROM (SELECT ... FROM PARCELS WHERE ...) RefreshedRows
//         WHERE RefreshedRows."PARCELID" IN (3,5)
// A statement whose rows depend on their order (LIMIT, TOP, FETCH, OFFSET)
// is not asked this way. A row whose order fields changed has to be read
// in its place among the others: the caller reads the whole grid then.

#include <QString>
#include <QStringList>

class ParcelRowRefresh {
public:
    // `source`: the statement that filled the grid; `quotedId`: its parcel
    // id field, quoted for the database.
    ParcelRowRefresh(const QString &source, const QString &quotedId);

    // False when the rows cannot be asked for alone.
    bool Possible() const { return m_possible; }
    // The statement for these ids (whole numbers joined by commas).
    QString Rows(const QString &idList) const;
    // Whether a change of the field may move a row in the grid's order:
    // the field's name stands in the statement's ORDER BY (any letter case).
    bool Orders(const QString &field) const;

private:
    bool m_possible = false;
    QString m_body;  // the statement without its closing ORDER BY
    QString m_order; // that ORDER BY's list, upper case
    QString m_quotedId;
};

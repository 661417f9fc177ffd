#pragma once

// The filter that a grid's filter row puts on its rows: one clause per column
// whose filter text is not blank, all of which a row must meet. The clause
// depends on the kind of the column's field:
//   number  the value equals the typed number          ("[F] = text")
//   date    the value equals the typed date and time to the second, or,
//           for a date typed alone, falls on that day ("[F] = #text#"); the
//           text is read as the grid shows dates (a date and time shown,
//           typed back, finds its rows); a text that is no date adds no
//           clause
//   text    the value holds the typed text anywhere, whatever the letter case
//           ("[F] LIKE '*text*'")
//   binary  no clause: the column cannot be filtered
// Typed texts are taken literally: apostrophes, "*", "%" and "_" match
// themselves. Nothing is ever put into an SQL statement.

#include <QDateTime>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QModelIndex;
class QVariant;

class GridRowFilter {
public:
    enum class Kind { Number, Date, Text, Binary };

    // The clause kind of a field of that ADO data type.
    static Kind KindOfAdoType(int adoType);
    // A date or date and time read by the program's one date reader as the
    // grids show dates (DateText::ReadShown: the window's form, ISO, a
    // slashed date in the locale's order of day and month; a two-digit year
    // in this century up to 2049); invalid when the text is none. hasTime
    // tells whether the text gave a time of day.
    static QDateTime ParseDate(const QString &text, bool *hasTime = nullptr);

    // Adds the clause of one column (model column `column`, field `dataField`).
    // A date column that shows its field's own form (dateForm) reads the
    // text in that form first. A text that is blank adds nothing. Throws ProgramError 3001 when a
    // number column's text is no number, and ProgramError
    // ErrorNumber::FilterRefused when the column is of a kind no filter
    // takes (binary values).
    void AddColumn(int column, const QString &dataField, int adoType, const QString &filterText,
                   const QString &dateForm = QString());

    bool IsEmpty() const { return m_clauses.isEmpty(); }
    // The filter as the recordset filter text it stands for, clauses joined by
    // " AND " in the order they were added; for showing only.
    QString Expression() const;
    // True when the row of `model` under `parent` meets every clause.
    bool AcceptsRow(const QAbstractItemModel &model, int row, const QModelIndex &parent) const;

private:
    struct Clause {
        int column;
        QString field;
        Kind kind;
        QString text;
        double number = 0;
        QDateTime date;
        // A date typed without a time: the clause takes the whole day.
        bool wholeDay = false;
    };
    static bool meets(const Clause &clause, const QVariant &value);

    QList<Clause> m_clauses;
};

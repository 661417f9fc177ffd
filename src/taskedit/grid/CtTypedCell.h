#pragma once

// The create-task grid's number and date cells: a typed text is read the way
// the task commit writes it, or refused. A number is read in the program's
// number form (a "," only as a thousands separator) within the format's
// decimals and the field's minimum and maximum; a date in the field's date
// format or as year-month-day, within its earliest and latest date. Either
// must also fit the column (its digits, decimals, whole-number range or the
// years a date column holds). What is taken goes into the cell in the form
// the commit reads back exactly.

#include <QString>

class FieldDefinition;

class CtTypedCell {
public:
    struct Reading {
        bool accepted = false;
        QString cell;    // the text the cell takes
        QString message; // why the text was refused
    };

    // True for the columns whose cells take numbers or dates.
    static bool IsTyped(const FieldDefinition &field);
    // An empty text is the database null ("<Null>"), refused for a field that
    // does not allow one.
    static Reading Read(const FieldDefinition &field, const QString &text);
    // The text a cell's editor starts from: a number with the decimals its
    // format always shows, a date in the field's date format (year-month-day
    // when that format would read back as another day), empty for the null;
    // any other text as the cell holds it.
    static QString EditText(const FieldDefinition &field, const QString &cell);

private:
    static Reading readNumber(const FieldDefinition &field, const QString &text);
    static Reading readDate(const FieldDefinition &field, const QString &text);
    static QString numberEditText(const QString &format, const QString &cell);
    static QString dateEditText(const QString &format, const QString &cell);
};

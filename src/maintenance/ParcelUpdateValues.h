#pragma once

// Typed values for UPDATE statements of the parcel table
// (frmStart.BuildSqlUpdateFieldsList, frmStart.GetModDateSqlValue): the one
// place where a value as the user sees it becomes an assignment. Numbers
// and dates are read as ShownValueReader reads them into typed values and
// bound, never spliced into the statement; texts are bound as they are.

#include <QString>
#include <QVariant>
#include <QVariantList>

class FieldDefinition;
struct ProgramState;

class ParcelUpdateValues {
public:
    // What a shown text stands for in a column of the field.
    enum class Outcome {
        Value,   // a typed value to bind
        Null,    // the database's NULL
        Nothing, // no assignment: the text does not fit and the field refuses NULL,
                 // the number is out of the column's range, or the kind has no value
    };
    struct Typed {
        Outcome outcome = Outcome::Nothing;
        QVariant value;
    };

    // The typed value of valueText for the field: numbers as 64-bit whole
    // numbers (integer columns), doubles (columns of reals) or their plain
    // decimals (any other column), each only as the column holds it, dates as the ISO text "yyyy-MM-dd" or
    // "yyyy-MM-dd HH:mm:ss" (a date-time column keeps the text's time of
    // day; a date column takes the date alone), texts unchanged; "<Null>"
    // for a text, and an empty or unreadable number or date, is NULL when the
    // field allows it.
    static Typed TypedValue(const FieldDefinition &field, const QString &valueText);

    // Why the column cannot hold what valueText stands for, naming the field
    // and the limit: a number beyond the column's digits or range, a text
    // longer than the column, a date outside the years a date column holds,
    // a text that is no number or no date, or no value for a field that
    // refuses Null; or a number or date outside the bounds of the field's
    // input (FieldBounds). Empty when the column holds it.
    static QString Refusal(const FieldDefinition &field, const QString &valueText);

    // Appends ",column=?" with its value to values, or ",column=NULL", or
    // nothing, as TypedValue decides. The caller drops the leading comma.
    static void BuildSqlUpdateFieldsList(const ProgramState &state, const FieldDefinition &field,
                                         const QString &valueText, QString &setList, QVariantList &values);

    // The modification-date column's literal of the present moment.
    static QString GetModDateSqlValue(const ProgramState &state);

private:
    static QString columnRefusal(const FieldDefinition &field, const QString &valueText);
};

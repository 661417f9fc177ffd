#pragma once

// Numbers read from the database with every digit they hold: a driver that
// can give a decimal column's values as their own text (PostgreSQL, also
// through ODBC) is asked to, and such a text is kept in the plain form
// (DecimalText) every number is shown in; a float's text as the float it
// stands for (DecimalText::FromFloat: 123456792, not 123456790). Doubles stay
// doubles, which keep all their digits.

#include <QVariant>
#include <QVector>

class QSqlQuery;
class QSqlRecord;

class ExactNumbers {
public:
    // Before the query runs.
    static void Ask(QSqlQuery &query);
    // What a column's values need, decided once for all rows of a record.
    enum class Column : quint8 { AsRead, Number, Float };
    using Columns = QVector<Column>;
    static Columns ColumnsOf(const QSqlRecord &record);
    // A row's values as read, the number texts among them in plain form.
    static void Tidy(const Columns &columns, QVector<QVariant> &values);
};

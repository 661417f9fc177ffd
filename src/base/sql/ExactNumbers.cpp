#include "base/sql/ExactNumbers.h"

#include "platform/fields/DecimalText.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

void ExactNumbers::Ask(QSqlQuery &query)
{
    if (query.driver() && query.driver()->dbmsType() == QSqlDriver::PostgreSQL)
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

namespace {

// A column of single-precision reals: PostgreSQL's type real (oid 700), or
// SQL_REAL (7) as an ODBC driver reports it.
bool holdsFloats(const QSqlField &field)
{
    return field.typeID() == 700 || field.typeID() == 7;
}

} // namespace

ExactNumbers::Columns ExactNumbers::ColumnsOf(const QSqlRecord &record)
{
    Columns columns(record.count(), Column::AsRead);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const int type = field.metaType().id();
        if (type == QMetaType::Double || type == QMetaType::Float)
            columns[i] = holdsFloats(field) ? Column::Float : Column::Number;
    }
    return columns;
}

void ExactNumbers::Tidy(const Columns &columns, QVector<QVariant> &values)
{
    for (qsizetype i = 0; i < values.size() && i < columns.size(); ++i) {
        if (columns[i] == Column::AsRead)
            continue;
        QVariant &value = values[i];
        if (value.isNull())
            continue;
        const bool floats = columns[i] == Column::Float;
        QString plain;
        // A float's shortest text ("-2.1474836e+09"), or the double a driver
        // read from it, stands for the float nearest to it, which may be a
        // whole number with more digits.
        if (floats && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float))
            value = DecimalText::FromFloat(value.toFloat());
        else if (value.typeId() != QMetaType::QString)
            continue;
        else if (floats ? DecimalText::ReadFloat(value.toString(), plain)
                        : DecimalText::Read(value.toString(), plain))
            value = plain;
    }
}

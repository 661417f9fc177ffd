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

void ExactNumbers::Tidy(const QSqlRecord &record, QVector<QVariant> &values)
{
    for (qsizetype i = 0; i < values.size() && i < record.count(); ++i) {
        QVariant &value = values[i];
        QString plain;
        const QSqlField field = record.field(int(i));
        const int type = field.metaType().id();
        if ((type != QMetaType::Double && type != QMetaType::Float) || value.isNull())
            continue;
        // A float's shortest text ("-2.1474836e+09"), or the double a driver
        // read from it, stands for the float nearest to it, which may be a
        // whole number with more digits.
        if (holdsFloats(field) && (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float))
            value = DecimalText::FromFloat(value.toFloat());
        else if (value.typeId() != QMetaType::QString)
            continue;
        else if (holdsFloats(field) ? DecimalText::ReadFloat(value.toString(), plain)
                                    : DecimalText::Read(value.toString(), plain))
            value = plain;
    }
}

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

void ExactNumbers::Tidy(const QSqlRecord &record, QVector<QVariant> &values)
{
    for (qsizetype i = 0; i < values.size() && i < record.count(); ++i) {
        QVariant &value = values[i];
        QString plain;
        const int type = record.field(int(i)).metaType().id();
        if ((type == QMetaType::Double || type == QMetaType::Float) && value.typeId() == QMetaType::QString &&
            DecimalText::Read(value.toString(), plain))
            value = plain;
    }
}

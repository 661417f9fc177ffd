/*
 * Splits one comma-separated record into its connection, table and column members and its list of
 * field pairs.
 */
#include "taskedit/clsExtInheritance.h"

#include <QStringList>

#include <stdexcept>

void clsExtInheritance::DeSerialize(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    // Fields after the eighth are ignored.
    if (text.isEmpty() || fields.size() < 8)
        throw std::runtime_error(
            "Subscript out of range: an external inheritance definition needs eight fields");
    m_odbcType = fields.at(0);
    m_odbcSource = fields.at(1);
    m_odbcUsername = fields.at(2);
    m_storedPassword = fields.at(3);
    m_tableName = fields.at(4);
    m_masterField = fields.at(5);
    m_relatedField = fields.at(6);
    QList<QPair<QString, QString>> map;
    if (!fields.at(7).isEmpty()) {
        for (const QString &pair : fields.at(7).split(QLatin1Char('!'))) {
            // "A|B!C|D" gives the pairs (A, B) and (C, D). A trailing "!" yields an empty pair,
            // which throws; m_mappedFields then keeps its former content, as it is assigned last.
            const QStringList parts = pair.split(QLatin1Char('|'));
            if (parts.size() < 2)
                throw std::runtime_error("Subscript out of range: a mapped field lacks its outside column");
            map.append({parts.at(0), parts.at(1)});
        }
    }
    m_mappedFields = map;
}

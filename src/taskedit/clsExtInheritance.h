#pragma once

// One outside source of inherited field values (ExtInheritanceRecord): eight
// fields separated by ",": connection kind, source, login, the stored
// password, table, master column, related column and the field map
// ("local|outside" pairs joined by "!").
//
// Only reading the record is here so far; the connection and the use of the
// values belong to task editing.

#include <QList>
#include <QPair>
#include <QString>

class clsExtInheritance {
public:
    // Fills the object from one record. Throws std::runtime_error for a text
    // with fewer than eight fields (an empty text included).
    void DeSerialize(const QString &text);

    QString ODBCType() const { return m_odbcType; }
    QString ODBCSource() const { return m_odbcSource; }
    QString ODBCUsername() const { return m_odbcUsername; }
    QString TableName() const { return m_tableName; }
    QString MasterField() const { return m_masterField; }
    QString RelatedField() const { return m_relatedField; }
    // Local parcel column → outside column, in the order read.
    const QList<QPair<QString, QString>> &MappedFields() const { return m_mappedFields; }

private:
    QString m_odbcType;
    QString m_odbcSource;
    QString m_odbcUsername;
    // The password as stored (enciphered); task editing deciphers it when it connects.
    QString m_storedPassword;
    QString m_tableName;
    QString m_masterField;
    QString m_relatedField;
    QList<QPair<QString, QString>> m_mappedFields;
};

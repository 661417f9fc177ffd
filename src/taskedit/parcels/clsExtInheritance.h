#pragma once

// One outside source of inherited field values: a table of another database,
// reached through an ODBC data source name ("DSN") or a data-link file
// ("UDL"), the outside column that must equal the chosen parent's value of a
// parcel column, and the map from parcel columns to outside columns.
//
// Stored form (ExtInheritanceRecord), eight fields separated by ",":
// connection kind, source, login, password, table, master column, related
// column and the field map ("local|outside" pairs joined by "!"). The
// password field is the text cipher's output with the inheritance key
// (modEncrypt::InheritanceKey), not turned into hexadecimal digits; an empty
// field is no password. Fields after the eighth and parts after the second
// within a pair are ignored.

#include <QList>
#include <QPair>
#include <QString>

class clsExtInheritance {
public:
    using FieldMap = QList<QPair<QString, QString>>;

    // Fills the object from one record. Throws ProgramError: 9 for a record
    // of fewer than eight fields (an empty text included) or a map pair
    // without "|", 457 for a local column mapped twice, 20001 for a password
    // that cannot be deciphered. The object may then be partly filled.
    void DeSerialize(const QString &text);
    // The object as one record, the password enciphered again.
    QString Serialize() const;

    // Opens the outside database (time-out 3 seconds; the login only when it
    // is not blank). Returns the name of the open connection, which belongs
    // to the caller (ProjectConnection::RemoveConnection); empty, without a
    // message, when the source cannot be opened or its kind is neither "DSN"
    // nor "UDL".
    QString GetConnection() const;

    QString ODBCType() const { return m_odbcType; }
    void setODBCType(const QString &value) { m_odbcType = value; }
    QString ODBCSource() const { return m_odbcSource; }
    void setODBCSource(const QString &value) { m_odbcSource = value; }
    QString ODBCUsername() const { return m_odbcUsername; }
    void setODBCUsername(const QString &value) { m_odbcUsername = value; }
    // Plain in memory; enciphered only in the record.
    QString ODBCPassword() const { return m_odbcPassword; }
    void setODBCPassword(const QString &value) { m_odbcPassword = value; }
    QString TableName() const { return m_tableName; }
    void setTableName(const QString &value) { m_tableName = value; }
    // The parcel column whose value, taken from the chosen parent, selects the outside row.
    QString MasterField() const { return m_masterField; }
    void setMasterField(const QString &value) { m_masterField = value; }
    // The outside column compared with the master value.
    QString RelatedField() const { return m_relatedField; }
    void setRelatedField(const QString &value) { m_relatedField = value; }
    // Local parcel column → outside column, in the order read; local names
    // are compared exactly, letter case included.
    const FieldMap &MappedFields() const { return m_mappedFields; }
    void setMappedFields(const FieldMap &value) { m_mappedFields = value; }

private:
    static FieldMap ReadFieldMap(const QString &text);

    QString m_odbcType;
    QString m_odbcSource;
    QString m_odbcUsername;
    QString m_odbcPassword;
    QString m_tableName;
    QString m_masterField;
    QString m_relatedField;
    FieldMap m_mappedFields;
};

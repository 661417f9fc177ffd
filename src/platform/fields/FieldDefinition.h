#pragma once

// One column of the parcel table: its caption, format, domain, default,
// inheritance mode and editability (configured), and its schema facts
// (filled from the database by SqlDialect::FillFieldDefinition).
//
// Stored in the PARCELTABLEFIELDS setting as a JSON object with the members
// "columnName" (required), "caption", "defaultValue", "inheritanceMode",
// "editable", "hidden", "isMapAttribute", "allowsNull", "required",
// "skipOnInsert" and "format" (a FieldFormat). Missing members take the
// defaults below; unknown members are ignored. Schema facts are never stored.

#include "platform/fields/DomainValues.h"
#include "platform/fields/FieldFormat.h"

#include <QJsonObject>
#include <QString>

class JsonSettingReader;

class FieldDefinition {
public:
    // DataKind codes.
    enum : int { Unknown = 0, Numeric = 1, DateTime = 2, Text = 3 };
    // The ADO type of a GUID column.
    static constexpr int AdoTypeGuid = 72;

    // Configured settings.
    QString ColumnName() const { return m_columnName; }
    void setColumnName(const QString &v) { m_columnName = v; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString &v) { m_caption = v; }
    QString DefaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString &v) { m_defaultValue = v; }
    // How a new child parcel receives the value in task editing; 0 none.
    int InheritanceMode() const { return m_inheritanceMode; }
    void setInheritanceMode(int v) { m_inheritanceMode = v; }
    bool Editable() const { return m_editable; }
    void setEditable(bool v) { m_editable = v; }
    bool Hidden() const { return m_hidden; }
    void setHidden(bool v) { m_hidden = v; }
    bool IsMapAttribute() const { return m_isMapAttribute; }
    void setIsMapAttribute(bool v) { m_isMapAttribute = v; }
    bool AllowsNull() const { return m_allowsNull; }
    void setAllowsNull(bool v) { m_allowsNull = v; }
    bool Required() const { return m_required; }
    void setRequired(bool v) { m_required = v; }
    bool SkipOnInsert() const { return m_skipOnInsert; }
    void setSkipOnInsert(bool v) { m_skipOnInsert = v; }
    FieldFormat &Format() { return m_format; }
    const FieldFormat &Format() const { return m_format; }
    void setFormat(const FieldFormat &v) { m_format = v; }
    ::DomainValues &DomainValues() { return m_domainValues; }
    const ::DomainValues &DomainValues() const { return m_domainValues; }

    // Schema facts.
    int DataKind() const { return m_dataKind; }
    void setDataKind(int v) { m_dataKind = v; }
    // Digits and decimals of a numeric column.
    int Precision() const { return m_precision; }
    void setPrecision(int v) { m_precision = v; }
    // A decimal column declared without its digits ("NUMERIC"): it takes
    // what the database holds, whatever Precision says.
    bool PrecisionUndeclared() const { return m_precisionUndeclared; }
    void setPrecisionUndeclared(bool v) { m_precisionUndeclared = v; }
    int Scale() const { return m_scale; }
    void setScale(int v) { m_scale = v; }
    // Characters of a text column.
    int Length() const { return m_length; }
    void setLength(int v) { m_length = v; }
    int AdoType() const { return m_adoType; }
    void setAdoType(int v) { m_adoType = v; }
    // The database keeps the numbers of a decimal column as 64-bit whole
    // numbers or doubles, whatever its declared digits (SQLite).
    bool DecimalsAsReals() const { return m_decimalsAsReals; }
    void setDecimalsAsReals(bool v) { m_decimalsAsReals = v; }

    // The object itself, as a grid column keeps it.
    FieldDefinition *Self() { return this; }

    // Reads the configured settings; a fault is left in reader.error().
    void readJson(JsonSettingReader &reader);
    QJsonObject toJson() const;

private:
    QString m_columnName;
    QString m_caption;
    QString m_defaultValue;
    int m_inheritanceMode = 0;
    bool m_editable = true;
    bool m_hidden = false;
    bool m_isMapAttribute = false;
    bool m_allowsNull = false;
    bool m_required = false;
    bool m_skipOnInsert = false;
    FieldFormat m_format;
    ::DomainValues m_domainValues;

    int m_dataKind = Unknown;
    int m_precision = 0;
    int m_scale = 0;
    int m_length = 0;
    int m_adoType = 0;
    bool m_decimalsAsReals = false;
    bool m_precisionUndeclared = false;
};

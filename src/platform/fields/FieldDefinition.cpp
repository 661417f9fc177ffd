/*
 * Moves the configured settings of a field between members and a JSON object; schema facts and
 * domain values take no part, so a definition read back has them at their defaults until other
 * code fills them.
 */
#include "platform/fields/FieldDefinition.h"

#include "platform/system/JsonSettingReader.h"

void FieldDefinition::readJson(JsonSettingReader &reader)
{
    reader.read("columnName", m_columnName);
    reader.read("caption", m_caption);
    reader.read("defaultValue", m_defaultValue);
    reader.read("inheritanceMode", m_inheritanceMode);
    reader.read("editable", m_editable);
    reader.read("hidden", m_hidden);
    reader.read("isMapAttribute", m_isMapAttribute);
    reader.read("allowsNull", m_allowsNull);
    reader.read("required", m_required);
    reader.read("skipOnInsert", m_skipOnInsert);
    // The column name has been read by now, so the nested reader's label can carry it.
    JsonSettingReader format(reader.object("format"), QStringLiteral("the format of ") + m_columnName);
    m_format.readJson(format);
    // The nested reader keeps its own error; handing it up lets DeSerialize test the outer reader
    // alone.
    reader.fail(format.error());
}

QJsonObject FieldDefinition::toJson() const
{
    return {{"columnName", m_columnName},
            {"caption", m_caption},
            {"defaultValue", m_defaultValue},
            {"inheritanceMode", m_inheritanceMode},
            {"editable", m_editable},
            {"hidden", m_hidden},
            {"isMapAttribute", m_isMapAttribute},
            {"allowsNull", m_allowsNull},
            {"required", m_required},
            {"skipOnInsert", m_skipOnInsert},
            {"format", m_format.toJson()}};
}

/*
 * Reads and writes the display and edit settings of a field as one JSON object with the layout
 * nested inside; the keys of both methods must match, since a key not found leaves the default in
 * place.
 */
#include "platform/fields/FieldFormat.h"

#include "platform/system/JsonSettingReader.h"

// Values are taken as they stand, with no range checks: a minValue not below maxValue is kept, and
// InputBounds treats such a pair as no limit.
void FieldFormat::readJson(JsonSettingReader &reader)
{
    reader.read("controlKind", m_controlKind);
    reader.read("multiLine", m_multiLine);
    reader.read("showInMaintenance", m_showInMaintenance);
    reader.read("valueList", m_valueList);
    reader.read("lookupTable", m_lookupTable);
    reader.read("lookupColumn", m_lookupColumn);
    reader.read("numberFormat", m_numberFormat);
    reader.read("minValue", m_minValue);
    reader.read("maxValue", m_maxValue);
    reader.read("dateFormat", m_dateFormat);
    reader.read("minDate", m_minDate);
    reader.read("maxDate", m_maxDate);
    reader.read("editMask", m_editMask);
    JsonSettingReader layout(reader.object("layout"), QStringLiteral("the layout"));
    m_layout.readJson(layout);
    // Carries a layout fault one level up; FieldDefinition::readJson passes it on in the same way.
    reader.fail(layout.error());
}

QJsonObject FieldFormat::toJson() const
{
    return {{"controlKind", m_controlKind},
            {"multiLine", m_multiLine},
            {"showInMaintenance", m_showInMaintenance},
            {"valueList", m_valueList},
            {"lookupTable", m_lookupTable},
            {"lookupColumn", m_lookupColumn},
            {"numberFormat", m_numberFormat},
            {"minValue", m_minValue},
            {"maxValue", m_maxValue},
            {"dateFormat", m_dateFormat},
            {"minDate", m_minDate},
            {"maxDate", m_maxDate},
            {"editMask", m_editMask},
            {"layout", m_layout.toJson()}};
}

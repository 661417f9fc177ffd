/*
 * Reads and writes a label's place, caption and alignment as one flat JSON object.
 */
#include "platform/fields/LabelLayout.h"

#include "platform/system/JsonSettingReader.h"

void LabelLayout::readJson(JsonSettingReader &reader)
{
    reader.read("left", m_left);
    reader.read("top", m_top);
    reader.read("width", m_width);
    reader.read("height", m_height);
    reader.read("caption", m_caption);
    // The alignment code is stored without a check against the three known values.
    reader.read("alignment", m_alignment);
}

QJsonObject LabelLayout::toJson() const
{
    return {{"left", m_left},     {"top", m_top},         {"width", m_width},
            {"height", m_height}, {"caption", m_caption}, {"alignment", m_alignment}};
}

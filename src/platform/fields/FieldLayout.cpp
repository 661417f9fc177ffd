/*
 * Stores a field's editor position and label as two nested JSON objects, each read through a
 * reader of its own.
 */
#include "platform/fields/FieldLayout.h"

#include "platform/system/JsonSettingReader.h"

void FieldLayout::readJson(JsonSettingReader &reader)
{
    JsonSettingReader control(reader.object("control"), QStringLiteral("the control position"));
    m_control.readJson(control);
    JsonSettingReader label(reader.object("label"), QStringLiteral("the label"));
    m_label.readJson(label);
    // A nested fault reaches the caller only through these calls.
    reader.fail(control.error());
    reader.fail(label.error());
}

QJsonObject FieldLayout::toJson() const
{
    return {{"control", m_control.toJson()}, {"label", m_label.toJson()}};
}

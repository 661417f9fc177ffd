#pragma once

// A field's editor and label on the maintenance controls page. Stored as the
// JSON object {"control": ControlPosition, "label": LabelLayout}.

#include "platform/fields/ControlPosition.h"
#include "platform/fields/LabelLayout.h"

#include <QJsonObject>

class JsonSettingReader;

class FieldLayout {
public:
    ::ControlPosition &ControlPosition() { return m_control; }
    const ::ControlPosition &ControlPosition() const { return m_control; }
    ::LabelLayout &LabelLayout() { return m_label; }
    const ::LabelLayout &LabelLayout() const { return m_label; }

    void readJson(JsonSettingReader &reader);
    QJsonObject toJson() const;

    bool operator==(const FieldLayout &) const = default;

private:
    ::ControlPosition m_control;
    ::LabelLayout m_label;
};

#pragma once

// Where a control stands in its container, in twips, and its tab position.
// Stored (the maintenance save button, a field's editor) as a JSON object
// {"left", "top", "width", "height", "tabIndex"}; a missing member keeps the
// value the position already had.

#include <QJsonObject>
#include <QString>

class JsonSettingReader;

class ControlPosition {
public:
    int Left() const { return m_left; }
    void setLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void setTop(int v) { m_top = v; }
    int Width() const { return m_width; }
    void setWidth(int v) { m_width = v; }
    int Height() const { return m_height; }
    void setHeight(int v) { m_height = v; }
    int TabIndex() const { return m_tabIndex; }
    void setTabIndex(int v) { m_tabIndex = v; }

    // Loads a stored position; throws std::runtime_error for a malformed text.
    void DeSerialize(const QString &text);
    QString Serialize() const;

    void readJson(JsonSettingReader &reader);
    QJsonObject toJson() const;

    bool operator==(const ControlPosition &) const = default;

private:
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_tabIndex = 0;
};

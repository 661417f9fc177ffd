#pragma once

// The label of a field on the maintenance controls page: place in twips,
// text and alignment. Stored as the JSON object
// {"left", "top", "width", "height", "caption", "alignment"}.

#include <QJsonObject>
#include <QString>

class JsonSettingReader;

class LabelLayout {
public:
    int Left() const { return m_left; }
    void setLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void setTop(int v) { m_top = v; }
    int Width() const { return m_width; }
    void setWidth(int v) { m_width = v; }
    int Height() const { return m_height; }
    void setHeight(int v) { m_height = v; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString &v) { m_caption = v; }
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return m_alignment; }
    void setAlignment(int v) { m_alignment = v; }

    void readJson(JsonSettingReader &reader);
    QJsonObject toJson() const;

    bool operator==(const LabelLayout &) const = default;

private:
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    QString m_caption;
    int m_alignment = 0;
};

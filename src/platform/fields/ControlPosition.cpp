/*
 * Turns a position into compact JSON text and back, readJson and toJson sharing the same keys.
 */
#include "platform/fields/ControlPosition.h"

#include "platform/system/JsonSettingReader.h"

#include <QJsonDocument>

#include <stdexcept>

void ControlPosition::DeSerialize(const QString &text)
{
    QJsonObject object;
    QString error;
    if (!JsonSettingReader::parseObject(text, object, error))
        throw std::runtime_error(("The stored control position cannot be read: " + error).toStdString());
    // Read into a copy, so a member that cannot be read throws before this position is touched.
    ControlPosition loaded = *this;
    JsonSettingReader reader(object, QStringLiteral("the control position"));
    loaded.readJson(reader);
    if (!reader.ok())
        throw std::runtime_error(
            ("The stored control position cannot be read: " + reader.error()).toStdString());
    *this = loaded;
}

QString ControlPosition::Serialize() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

// Returns no result: a caller must ask reader.ok() before using the values.
void ControlPosition::readJson(JsonSettingReader &reader)
{
    reader.read("left", m_left);
    reader.read("top", m_top);
    reader.read("width", m_width);
    reader.read("height", m_height);
    reader.read("tabIndex", m_tabIndex);
}

QJsonObject ControlPosition::toJson() const
{
    // Zeros are written too, so loading this text replaces each value the target position held.
    return {
        {"left", m_left}, {"top", m_top}, {"width", m_width}, {"height", m_height}, {"tabIndex", m_tabIndex}};
}

/*
 * Turns the setting text into three flags and back. Loading gathers the flags in locals and copies
 * them to the members only after the error text has proved empty, so a refused text leaves all
 * three false even if some of them were read.
 */
#include "platform/linking/CondoLinkingModel.h"

#include "platform/system/JsonSettingReader.h"

#include <QJsonDocument>
#include <QJsonObject>

void CondoLinkingModel::DeSerialize(const QString &text)
{
    bool link = false, stack = false, bulk = false;
    m_error.clear();
    if (!text.trimmed().isEmpty()) {
        QJsonObject object;
        if (JsonSettingReader::parseObject(text, object, m_error)) {
            JsonSettingReader reader(object, QStringLiteral("the condominium linking model"));
            reader.read("linkCondoUnits", link);
            reader.read("stackCondoUnits", stack);
            reader.read("linkUnitsInBulk", bulk);
            m_error = reader.error();
        }
    }
    // Validity follows from the error text alone. Blank text skips the parsing and leaves it
    // empty.
    m_isValid = m_error.isEmpty();
    m_linkCondoUnits = m_isValid && link;
    m_stackCondoUnits = m_isValid && stack;
    m_linkUnitsInBulk = m_isValid && bulk;
}

QString CondoLinkingModel::Serialize() const
{
    const QJsonObject object{{"linkCondoUnits", m_linkCondoUnits},
                             {"stackCondoUnits", m_stackCondoUnits},
                             {"linkUnitsInBulk", m_linkUnitsInBulk}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

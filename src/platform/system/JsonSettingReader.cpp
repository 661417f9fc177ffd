/*
 * Copies members of a JSON object into the caller's variables, checking the type of each. A lookup
 * that finds a value of the wrong type leaves the target alone and records a fault naming the key
 * and the object. Reading goes on after a fault, so a caller can read its members in a row and ask
 * ok() once before using them. The static parsers turn a stored text into the object or array to
 * start from.
 */
#include "platform/system/JsonSettingReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

JsonSettingReader::JsonSettingReader(const QJsonObject &object, const QString &where)
    : m_object(object), m_where(where)
{
}

bool JsonSettingReader::present(const char *key, QJsonValue &value)
{
    // A member stored as null is present, not undefined, so it reaches the type check and is
    // refused there.
    value = m_object.value(QLatin1String(key));
    return !value.isUndefined();
}

void JsonSettingReader::wrongType(const char *key, const char *expected)
{
    fail(
        QStringLiteral("\"%1\" of %2 must be %3.").arg(QLatin1String(key), m_where, QLatin1String(expected)));
}

void JsonSettingReader::fail(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
}

void JsonSettingReader::read(const char *key, QString &target)
{
    QJsonValue v;
    if (!present(key, v))
        return;
    if (v.isString())
        target = v.toString();
    else
        wrongType(key, "a text");
}

void JsonSettingReader::read(const char *key, bool &target)
{
    QJsonValue v;
    if (!present(key, v))
        return;
    if (v.isBool())
        target = v.toBool();
    else
        wrongType(key, "true or false");
}

void JsonSettingReader::read(const char *key, int &target)
{
    QJsonValue v;
    if (!present(key, v))
        return;
    const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
    // The floor test refuses 2.5 but passes 3.0. The range is tested before the cast because
    // converting a double outside int's range is undefined: 2147483648 is refused here.
    if (!v.isDouble() || std::floor(d) != d || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        wrongType(key, "a whole number");
    else
        target = static_cast<int>(d);
}

void JsonSettingReader::read(const char *key, double &target)
{
    QJsonValue v;
    if (!present(key, v))
        return;
    if (v.isDouble())
        target = v.toDouble();
    else
        wrongType(key, "a number");
}

QJsonObject JsonSettingReader::object(const char *key)
{
    QJsonValue v;
    if (!present(key, v))
        return {};
    if (!v.isObject()) {
        wrongType(key, "an object");
        // The same empty object as for a missing member; only ok() tells the two apart.
        return {};
    }
    return v.toObject();
}

namespace {

bool parseDocument(const QString &text, QJsonDocument &doc, QString &error)
{
    QJsonParseError parseError;
    doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1 at character %2.").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    return true;
}

} // namespace

bool JsonSettingReader::parseObject(const QString &text, QJsonObject &object, QString &error)
{
    QJsonDocument doc;
    if (!parseDocument(text, doc, error))
        return false;
    if (!doc.isObject()) {
        // Valid JSON of the wrong kind, such as [1]; object keeps its former value on either
        // failure.
        error = QStringLiteral("an object was expected.");
        return false;
    }
    object = doc.object();
    return true;
}

bool JsonSettingReader::parseArray(const QString &text, QJsonArray &array, QString &error)
{
    QJsonDocument doc;
    if (!parseDocument(text, doc, error))
        return false;
    if (!doc.isArray()) {
        error = QStringLiteral("a list was expected.");
        return false;
    }
    array = doc.array();
    return true;
}

#pragma once

// Reads the members of one object of a stored JSON setting. A member that is
// missing leaves the target as it was (so targets hold their defaults);
// members the reader is not asked for are ignored. A member of the wrong type
// makes the text malformed: the first such fault is kept and named by error().

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class JsonSettingReader {
public:
    // where names the object in error texts, e.g. "field PIN".
    JsonSettingReader(const QJsonObject &object, const QString &where);

    void read(const char *key, QString &target);
    void read(const char *key, bool &target);
    void read(const char *key, int &target);
    void read(const char *key, double &target);
    // A nested object; an empty object when the member is missing.
    QJsonObject object(const char *key);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    void fail(const QString &error);

    // Parses a whole setting text; false with the parser's complaint in error.
    static bool parseObject(const QString &text, QJsonObject &object, QString &error);
    static bool parseArray(const QString &text, QJsonArray &array, QString &error);

private:
    bool present(const char *key, QJsonValue &value);
    void wrongType(const char *key, const char *expected);

    QJsonObject m_object;
    QString m_where;
    QString m_error;
};

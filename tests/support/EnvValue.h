#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets an environment value for the life of the object (a null value unsets
// it) and puts back what was there before.
class EnvValue {
public:
    EnvValue(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvValue(const EnvValue &) = delete;
    EnvValue &operator=(const EnvValue &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

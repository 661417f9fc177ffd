#pragma once

#include <QString>

// One allowed value of a field: the stored value ("<Null>" stands for a
// database Null) and the text shown for it.
class DomainValue {
public:
    DomainValue() = default;
    DomainValue(const QString &value, const QString &displayText) : m_value(value), m_displayText(displayText)
    {
    }

    QString Value() const { return m_value; }
    QString DisplayText() const { return m_displayText; }

    bool operator==(const DomainValue &) const = default;

private:
    QString m_value;
    QString m_displayText;
};

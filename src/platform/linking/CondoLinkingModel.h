#pragma once

// Whether and how condominium units take part in map linking. Loaded from
// the CONDOLINKINGMODEL setting, a JSON object
//   {"linkCondoUnits": bool, "stackCondoUnits": bool, "linkUnitsInBulk": bool}
// whose missing members are false and unknown members ignored. An empty
// setting is valid and means no condominium linking; any other text that is
// not such an object leaves the model refused (IsValid false).

#include <QString>

class CondoLinkingModel {
public:
    bool LinkCondoUnits() const { return m_linkCondoUnits; }
    bool StackCondoUnits() const { return m_stackCondoUnits; }
    bool LinkUnitsInBulk() const { return m_linkUnitsInBulk; }
    // The text given to DeSerialize was understood.
    bool IsValid() const { return m_isValid; }
    void DeSerialize(const QString &text);
    // Why the last text was refused; empty when it was understood.
    QString Error() const { return m_error; }

    QString Serialize() const;
    void setLinkCondoUnits(bool v) { m_linkCondoUnits = v; }
    void setStackCondoUnits(bool v) { m_stackCondoUnits = v; }
    void setLinkUnitsInBulk(bool v) { m_linkUnitsInBulk = v; }

private:
    bool m_linkCondoUnits = false;
    bool m_stackCondoUnits = false;
    bool m_linkUnitsInBulk = false;
    bool m_isValid = true;
    QString m_error;
};

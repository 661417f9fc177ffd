#pragma once

// How a parcel field is shown and edited: the editor kind and its settings.
// A plain value: copies are independent. Stored as a JSON object whose
// members carry the names below in camel case ("controlKind", "valueList",
// "maxValue", "layout", ...); missing members keep the defaults.

#include "platform/fields/FieldLayout.h"

#include <QJsonObject>
#include <QString>

class JsonSettingReader;

class FieldFormat {
public:
    // ControlKind codes.
    enum : int {
        ControlText = 0,
        ControlValueList = 1,
        ControlNumber = 2,
        ControlDate = 3,
        ControlMaskedText = 4
    };

    int ControlKind() const { return m_controlKind; }
    void setControlKind(int v) { m_controlKind = v; }
    bool MultiLine() const { return m_multiLine; }
    void setMultiLine(bool v) { m_multiLine = v; }
    bool ShowInMaintenance() const { return m_showInMaintenance; }
    void setShowInMaintenance(bool v) { m_showInMaintenance = v; }
    // Comma list of allowed values (text,code pairs for the parcel-type columns).
    QString ValueList() const { return m_valueList; }
    void setValueList(const QString &v) { m_valueList = v; }
    QString LookupTable() const { return m_lookupTable; }
    void setLookupTable(const QString &v) { m_lookupTable = v; }
    QString LookupColumn() const { return m_lookupColumn; }
    void setLookupColumn(const QString &v) { m_lookupColumn = v; }
    QString NumberFormat() const { return m_numberFormat; }
    void setNumberFormat(const QString &v) { m_numberFormat = v; }
    double MinValue() const { return m_minValue; }
    void setMinValue(double v) { m_minValue = v; }
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double v) { m_maxValue = v; }
    QString DateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &v) { m_dateFormat = v; }
    QString MinDate() const { return m_minDate; }
    void setMinDate(const QString &v) { m_minDate = v; }
    QString MaxDate() const { return m_maxDate; }
    void setMaxDate(const QString &v) { m_maxDate = v; }
    QString EditMask() const { return m_editMask; }
    void setEditMask(const QString &v) { m_editMask = v; }
    FieldLayout &Layout() { return m_layout; }
    const FieldLayout &Layout() const { return m_layout; }

    // An independent copy.
    FieldFormat Clone() const { return *this; }

    void readJson(JsonSettingReader &reader);
    QJsonObject toJson() const;

    bool operator==(const FieldFormat &) const = default;

private:
    int m_controlKind = ControlText;
    bool m_multiLine = false;
    bool m_showInMaintenance = true;
    QString m_valueList;
    QString m_lookupTable;
    QString m_lookupColumn;
    QString m_numberFormat;
    double m_minValue = 0;
    double m_maxValue = 0;
    QString m_dateFormat;
    QString m_minDate;
    QString m_maxDate;
    QString m_editMask;
    FieldLayout m_layout;
};

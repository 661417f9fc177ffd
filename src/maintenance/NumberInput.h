#pragma once

// The number input of the maintenance pages (the number cells' editor and
// the controls view's number fields): a line that may stay empty (no value,
// shown as Null), shows and takes numbers in the program's own form (a point
// before the decimals, whatever the user's locale; a value handed to it is
// read in that form too) and refuses a value outside its bounds (bounds with
// the lowest not below the highest mean none).

#include <QLineEdit>
#include <QVariant>

class NumberInput : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberInput(QWidget *parent = nullptr);

    void SetFormat(const QString &numberFormat, double minValue, double maxValue);
    double MinValue() const { return m_min; }
    double MaxValue() const { return m_max; }
    // Shows a numeric value inside the bounds; anything else leaves it empty.
    void SetValue(const QVariant &value);
    // The number shown (a double), or Null when empty; a text that is no
    // number stays a text.
    QVariant Value() const;
    bool IsModified() const { return isModified(); }

private:
    bool inBounds(double value) const;

    QString m_format;
    double m_min = 0;
    double m_max = 0;
};

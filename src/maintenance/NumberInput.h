#pragma once

// The number input of the maintenance pages (the number cells' editor and
// the controls view's number fields): a line that may stay empty (no value,
// shown as Null), shows and takes numbers in the program's own form (a point
// before the decimals, whatever the user's locale; a value handed to it is
// read in that form too) and refuses a typed value outside its bounds (bounds
// with the lowest not below the highest mean none); a stored value shows as
// stored, at the left like the page's other boxes. Without the focus it shows its
// number in the field's number format (NumberFormatText: decimals, thousands,
// currency); while the clerk edits it, the plain number with the decimals
// the format always shows.

#include <QLineEdit>
#include <QVariant>

class NumberInput : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberInput(QWidget *parent = nullptr);

    void SetFormat(const QString &numberFormat, double minValue, double maxValue);
    double MinValue() const { return m_min; }
    double MaxValue() const { return m_max; }
    // Shows a numeric value as stored, inside the bounds or not (they hold
    // for what is typed); anything else leaves it empty.
    void SetValue(const QVariant &value);
    // The number shown, as plain decimals with every digit typed, or Null
    // when empty; a text that is no number (or one beyond the bounds) stays
    // a text.
    QVariant Value() const;
    bool IsModified() const { return isModified(); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool inBounds(double value) const;
    // The text as typed or set, which the line shows formatted while it has
    // no focus.
    QString typedText() const;
    // Shows the number formatted when the line has no focus.
    void showFormatted();

    QString m_format;
    double m_min = 0;
    double m_max = 0;
    QString m_typed;
    // The stored number, in plain decimals: typed again, it passes the bounds.
    QString m_stored;
    bool m_formatted = false;
};
